#include "Scene/CarSceneObject.h"

#include "Game.h"
#include "Lib3D/Texture.h"

namespace {

// Colour group g recolours paint texture kGroupTexture[g] against kGroupReference[g].
constexpr int kGroupTexture[4] = {0, 0, 2, 0};
constexpr float kGroupReference[4] = {300.0f, 200.0f, 300.0f, 100.0f};

}  // namespace

CarSceneObject::CarSceneObject(int modelId, int sceneId) : StaticSceneObject(modelId, sceneId) {}

int CarSceneObject::LoadCar(int animatedObject, int, int carIndex, CCarAspect* aspect, int package, int) {
  m_modelId = animatedObject;
  m_packageIndex = package;
  m_carIndex = carIndex;
  if (aspect) m_aspect = *aspect;
  return 0;
}

void CarSceneObject::CleanTextures() {
  for (Texture*& t : m_paintTextures) t = nullptr;
}

// Drawing the car comes with car drawing.
void CarSceneObject::RenderCar(int, float) {}
void CarSceneObject::RenderCar(Vector3d, unsigned, float, float, float, int) {}
void CarSceneObject::RenderCarTransparentObjects(Vector3d, unsigned, float, float, float, int) {}
void CarSceneObject::RenderCarShadow(Vector3d, int) {}

bool CarSceneObject::IsBike() const { return g_pMainGameClass && g_pMainGameClass->GetCarType(m_carIndex) == 0; }

void CarSceneObject::SetAspect(CCarAspect* aspect, bool) {
  if (!aspect) return;
  m_aspect = *aspect;
  for (int g = 0; g < 4; ++g) {
    const unsigned char bit = static_cast<unsigned char>(1u << g);
    if (!(m_aspect.m_pending & bit)) continue;
    m_aspect.m_pending &= static_cast<unsigned char>(~bit);
    Texture* paint = m_paintTextures[kGroupTexture[g]];
    if (paint) paint->AlterHSV(m_aspect.m_groups[g][0], m_aspect.m_groups[g][1], m_aspect.m_groups[g][2], kGroupReference[g]);
  }
  if (m_aspect.m_pending & CCarAspect::kPendingDecal) {
    m_aspect.m_pending &= static_cast<unsigned char>(~CCarAspect::kPendingDecal);
    m_decalTexture = m_aspect.m_decal >= 0 ? kFirstDecalTexture + m_aspect.m_decal : -1;
  }
}

void CarSceneObject::ReduceDamage(int amount) {
  for (int& d : m_damage) d = d - amount < 0 ? 0 : d - amount;
}

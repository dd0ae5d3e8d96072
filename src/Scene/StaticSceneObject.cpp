#include "Scene/StaticSceneObject.h"

#include "Lib3D/gxRenderGroup.h"

StaticSceneObject::StaticSceneObject(int modelId, int sceneId)
    : m_renderKind(0),
      m_sceneIndex(-1),
      m_visible(0),
      m_camDist2(0),
      m_boundingRadius(0),
      m_ids(static_cast<uint32_t>(modelId & 0xFFFF) | static_cast<uint32_t>(sceneId & 0xFFFF) << 16),
      m_renderItem(nullptr) {}

StaticSceneObject::~StaticSceneObject() { delete m_renderItem; }

void StaticSceneObject::Render(unsigned int) {}

int StaticSceneObject::Load(int model, int package) {
  m_ids = (m_ids & 0xFFFF0000u) | static_cast<uint32_t>(model & 0xFFFF);
  m_package = package;
  return 0;
}

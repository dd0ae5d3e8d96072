// The drawable car's life, loading and paint: the model, the slot's three paint textures
// (private copies of the model's base textures), the colour mask of the car's package,
// the HSV recolouring and decal of its aspect, the driver or rider and the siren light.
#include "Scene/CarSceneObject.h"

#include <android/log.h>

#include <new>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CarColourMask.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

int _SHOW_CARS_DETAILS = 1;
int _SHOW_CARS_CHASSIS = 1;
int _SHOW_CARS_LIGHTS = 1;
int _SHOW_CARS_DAMAGE = 1;
int _SHOW_CARS_WHEELS = 1;
int _SHOW_CARS_SHADOWS_NEON = 1;

namespace {

constexpr const char* kTag = "CarSceneObject";

// Colour c recolours paint texture kPaintOfColour[c] around the reference hue.
constexpr int kPaintOfColour[4] = {0, 0, 2, 0};
// Hues in degrees. Colours 0, 1 and 3 all work on paint texture 0 and colour 2 on texture 2; paint
// texture 1 is not recoloured.
constexpr float kReferenceHue[4] = {300.0f, 200.0f, 300.0f, 100.0f};

Game* TheGame() { return g_pMainGameClass; }

// Called between the paint textures of a load, so that the sound is updated during the long work.
void LetSoundRun() {
  Game* game = TheGame();
  if (game && game->m_soundManager) game->m_soundManager->update();
}

// Loads the slots of one id as wanted: RefreshRange over its one index.
void RefreshId(int id, int package, bool keepPixels) {
  if (!g_pTexLib) return;
  const int slot = g_pTexLib->GetTexIdx(id, package);
  if (slot >= 0) g_pTexLib->RefreshRange(slot, slot + 1, package, keepPixels);
}

// CleanRange is given the same slot twice where RefreshRange gets slot + 1 as its end; keep each
// call's own convention.
void CleanId(int id, int package) {
  if (!g_pTexLib) return;
  const int slot = g_pTexLib->GetTexIdx(id, package);
  if (slot >= 0) g_pTexLib->CleanRange(slot, slot, package);
}

Texture* TextureOf(int id, int package) { return g_pTexLib ? g_pTexLib->GetOwnTexture(id, package) : nullptr; }

bool StateActive(int id) {
  Game* game = TheGame();
  return game && game->IsStateActive(id);
}

// The menus' base texture 0 is shown by the garage car in the main menu, the menu loader
// and a resume that does not return to the new-cars screen.
bool MenuTexture() {
  Game* game = TheGame();
  if (!game || !game->m_loadedCar) return false;
  if (StateActive(STATE_MAIN_MENU) || StateActive(STATE_LOAD_MAIN_MENU)) return true;
  // A resume with no state below it also counts as not returning to the new-cars screen, so it
  // uses the menu texture.
  gxGameState* below = game->ParentState();
  return StateActive(STATE_RESUME_MANAGER) && !(below && below->isKindOf(STATE_NEW_CARS));
}

// The garage's masks are the second half of the lib: the game holds its garage car and no
// race runs.
bool MenuMask() {
  Game* game = TheGame();
  return game && game->m_loadedCar && !StateActive(STATE_RUN);
}

// Allocated on first use, owned by the game and shared by all cars, so it holds just the last mask
// read. If it cannot be had, null goes to ReadCarColourMask, which refuses it.
unsigned char* MaskBuffer() {
  Game* game = TheGame();
  if (!game) return nullptr;
  if (!game->m_carMaskBuffer) game->m_carMaskBuffer.reset(new (std::nothrow) unsigned char[CarSceneObject::kMaskBufferSize]);
  return game->m_carMaskBuffer.get();
}

// Loads the model with that id into a new object of the car's package; null when it cannot.
StaticSceneObject* LoadPart(int model, int package, const char* what) {
  if (g_pObjLib) {
    // A model the library does not know skips the library load, and the part's own Load below then
    // decides.
    const int index = g_pObjLib->GetObjIndex(model, package);
    GAME_ASSERT_AT(index >= 0, what, __LINE__);
    if (index >= 0 && g_pObjLib->LoadObjectIndex(index, package) < 0) return nullptr;
  }
  StaticSceneObject* part = new (std::nothrow) StaticSceneObject(model, model);
  if (!part) return nullptr;
  // The caller gets either a loaded part, which it then owns, or null; a half-loaded one is
  // deleted here.
  if (part->Load(model, package) < 0) {
    delete part;
    return nullptr;
  }
  part->SetTranslation(0, 0, 0);
  return part;
}

}  // namespace

CarSceneObject::CarSceneObject(int modelId, int sceneId) : StaticSceneObject(modelId, sceneId) {}

// Trails belong to the trail manager and are handed back with the generation noted for them. The
// driver and siren are owned here, and deleting a null one does nothing.
CarSceneObject::~CarSceneObject() {
  CTrailManager* trails = libTrails(0);
  for (int w = 0; w < kWheels; ++w)
    if (m_trails[w] && trails) trails->FreeTrail(m_trails[w], m_trailGenerations[w]);
  delete m_driver;
  delete m_siren;
}

// The cast holds for these two model types only, so any other type gives null and callers must
// expect it.
AniMgr_v4* CarSceneObject::Player() const {
  CAniObj* model = m_aniMgr ? m_aniMgr->GetAniObj() : nullptr;
  if (!model) return nullptr;
  const int type = model->GetType();
  return type == CAniObj::TYPE_ANIM || type == CAniObj::TYPE_ANIM_V2 ? static_cast<AniMgr_v4*>(m_aniMgr) : nullptr;
}

int CarSceneObject::MeshCount() const {
  CAniObj* model = m_aniMgr ? m_aniMgr->GetAniObj() : nullptr;
  return model ? model->m_meshCount : 0;
}

CCar* CarSceneObject::SlotCar() const {
  Scene* scene = TheGame() ? TheGame()->m_scene : nullptr;
  if (!scene) return nullptr;
  // The object's own car: a police or road-block object's slot number is not a racer's. An
  // object the scene does not hold reads the racer slot it was loaded for.
  bool held = false;
  CCar* own = scene->CarOfObject(this, &held);
  // A held object's answer is final even when it is null; the slot below is tried only for an
  // object the scene does not hold.
  if (held) return own;
  return m_slot >= 0 && m_slot < Scene::kRacerSlots ? scene->m_cars[m_slot] : nullptr;
}

bool CarSceneObject::IsBike() const { return TheGame() && TheGame()->GetCarType(m_carIndex) == 0; }

// ------------------------------------------------------------------ loading

int CarSceneObject::LoadCar(int model, int slot, int carRow, CCarAspect* aspect, int package, bool reload) {
  // A failed model load is reported at the end but does not stop the texture work below. A reload
  // returns 0, as it leaves the model alone.
  int result = 0;
  if (!reload) {
    m_carIndex = carRow;
    m_slot = slot;
    m_packageIndex = package;
    m_modelId = model;
    result = StaticSceneObject::Load(model, package);
  }
  RefreshId(kLoadStartTexture, 0, false);
  // Paint texture 0 must be in place before the mask is attached to it, and both must precede
  // SetAspect, which recolours the result.
  for (int i = 0; i < kPaintTextures; ++i) {
    LetSoundRun();
    LoadPaintTexture(i, reload);
    if (i == 0) LoadColourMask();
  }
  CCarAspect* look = aspect ? aspect : &m_aspect;
  // The new textures carry none of the old paint, so the decal and all colours are marked as due.
  // This writes to the caller's aspect, and SetAspect clears the bits it handles.
  look->m_pending = CCarAspect::kPendingAll;
  SetAspect(look, false);
  LoadDriver(reload);
  LoadNinoNino(reload);
  return result;
}

void CarSceneObject::LoadPaintTexture(int i, bool reload) {
  // Three paint ids per slot and ten base ids per model: slot 2, texture 1 is the first paint id +
  // 7; model 5, texture 1 is the first base id + 51.
  const int paint = kFirstPaintTexture + 3 * m_slot + i;
  const int base = kFirstBaseTexture + 10 * m_modelId + i;
  const int loaded = i == 0 && MenuTexture() ? kFirstMenuTexture + 10 * m_modelId : base;
  if (g_pTexLib) {
    const int from = g_pTexLib->GetTexIdx(loaded, m_packageIndex);
    const int to = g_pTexLib->GetTexIdx(paint, m_packageIndex);
    if (from >= 0) {
      g_pTexLib->CleanRange(from, from, m_packageIndex);
      g_pTexLib->SetTexFlags(static_cast<unsigned short>(loaded), 1, m_packageIndex);
      // Kept pixels: the paint is recoloured from them.
      g_pTexLib->RefreshRange(from, from + 1, m_packageIndex, true);
    }
    // The swap gives the fresh pixels to the paint slot and its former content to the base slot,
    // so the cleaning that follows releases the old paint.
    if (from >= 0 && to >= 0) g_pTexLib->SwapTextures(to, from, m_packageIndex);
    if (from >= 0) g_pTexLib->CleanRange(from, from, m_packageIndex);
  }
  // Replaces the base id even when the menu texture was loaded, since the base id is the one the
  // model refers to.
  if (m_aniMgr) m_aniMgr->ReplaceColorTexture(base, paint, !reload);
}

void CarSceneObject::LoadColourMask() {
  CGamePackage* pkg = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(m_packageIndex);
  // A lib under 2 bytes cannot hold even the item count and is treated like a missing one.
  const int64_t libSize = pkg ? pkg->GetMainPackage().GetLibSize(kMaskLib) : 0;
  LZMAFile* file = libSize >= 2 ? pkg->GetLZMAFile(kMaskLib) : nullptr;
  if (!file) {
    // Without masks the car loads on: its paint just keeps the model's colours.
    __android_log_print(ANDROID_LOG_WARN, kTag, "package %d has no colour masks: car %d is left unmasked",
                        m_packageIndex, m_modelId);
    return;
  }
  unsigned char* buffer = MaskBuffer();
  const CarColourMask mask = ReadCarColourMask(file, libSize, m_modelId, MenuMask(), buffer, kMaskBufferSize);
  // Closed before the result is looked at, so a refused mask does not leave the lib open.
  pkg->CloseLZMA(kMaskLib);
  if (!mask.ok) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "colour mask of car %d refused (%s): the car is left unmasked",
                        m_modelId, mask.why);
    return;
  }
  if (Texture* paint = TextureOf(kFirstPaintTexture + 3 * m_slot, m_packageIndex))
    paint->SetMask(buffer, mask.side, mask.bytes);
}

// Passes the object's own aspect, so the reloaded textures get the look the car had.
int CarSceneObject::ReLoadCarTexture() {
  return LoadCar(m_modelId, m_slot, m_carIndex, &m_aspect, m_packageIndex, true);
}

// Always uses package 0 and takes the slot as car index too. No paint copies, mask, aspect or
// driver are set up.
int CarSceneObject::LoadCopCar(int model, int slot, bool reload) {
  int result = 0;
  if (!reload) {
    m_slot = slot;
    m_carIndex = slot;
    m_modelId = model;
    m_packageIndex = 0;
    result = StaticSceneObject::Load(model, 0);
  }
  if (g_pTexLib) g_pTexLib->RefreshIdRange(kFirstLoadedTexture, kLastLoadedTexture, 0, false);
  return result;
}

// Returns 0 in every case: a car whose driver cannot be loaded goes on without one. The new-cars
// screen shows none, and car types other than 0 and 1 have none.
int CarSceneObject::LoadDriver(bool reload) {
  Game* game = TheGame();
  if (!game || !game->m_scene) return 0;
  gxGameState* top = game->CurrentState();
  if (top && top->isKindOf(STATE_NEW_CARS)) return 0;
  if (!reload) {
    const int type = game->GetCarType(m_carIndex);
    int model, anim;
    if (type == 0) {
      model = OS_SCREEN_W == 800 ? kRiderModel800 : kRiderModel;
      anim = 7;
    } else if (type == 1) {
      model = kDriverModel;
      anim = 0;
    } else {
      return 0;
    }
    m_driverState = 0;
    // The old driver goes first, and the pointer is then set to the new one or to null, so it does
    // not dangle after a failed load.
    delete m_driver;
    m_driver = LoadPart(model, m_packageIndex, "LoadDriver");
    if (!m_driver) return 0;
    m_driver->SetAnim(anim, true, 100);
  }
  // The part of the work a reload shares: the model stays and its textures are brought back.
  if (g_pTexLib) g_pTexLib->RefreshIdRange(kFirstLoadedTexture, kLastLoadedTexture, m_packageIndex, false);
  return 0;
}

// Applies to the player's car in race type 7 alone. A reload keeps the siren model and refreshes
// just its texture.
void CarSceneObject::LoadNinoNino(bool reload) {
  Game* game = TheGame();
  Scene* scene = game ? game->m_scene : nullptr;
  if (!scene || !scene->m_map || scene->m_map->m_raceType != 7) return;
  CCar* car = SlotCar();
  if (!car || !car->IsPlayerCar()) return;
  if (!reload) {
    delete m_siren;
    m_siren = LoadPart(kSirenModel, 0, "LoadNinoNino");
    if (!m_siren) return;
  }
  RefreshId(kSirenTexture, 0, false);
}

// ------------------------------------------------------------------ paint

void CarSceneObject::SetAspect(CCarAspect* aspect, bool) {
  if (!aspect) return;
  // Copied before any pending bit is cleared. The bits are cleared in the caller's aspect, so
  // passing the same one again does no work unless new bits are set.
  m_aspect = *aspect;
  if (aspect->m_pending & CCarAspect::kPendingDecal) {
    aspect->m_pending &= static_cast<unsigned char>(~CCarAspect::kPendingDecal);
    const int decal = kFirstDecalTexture + aspect->m_decal;
    if (g_pTexLib) {
      g_pTexLib->SetTexFlags(static_cast<unsigned short>(decal), 1, 0);
      RefreshId(decal, 0, false);
    }
    // The model refers to the first decal id, which is redirected to the chosen one: decal 3 is
    // the first id + 3.
    if (m_aniMgr) m_aniMgr->ReplaceColorTexture(kFirstDecalTexture, decal, true);
    m_decalTexture = aspect->m_decal >= 0 ? decal : -1;
  }
  // Bit c of the pending bits stands for colour c: binary 0101 recolours colours 0 and 2. A bit is
  // cleared even when its paint texture is missing.
  for (int c = 0; c < 4; ++c) {
    const unsigned char bit = static_cast<unsigned char>(1u << c);
    if (!(aspect->m_pending & bit)) continue;
    aspect->m_pending &= static_cast<unsigned char>(~bit);
    Texture* paint = TextureOf(kFirstPaintTexture + 3 * m_slot + kPaintOfColour[c], m_packageIndex);
    if (paint)
      paint->AlterHSV(m_aspect.m_groups[c][0], m_aspect.m_groups[c][1], m_aspect.m_groups[c][2], kReferenceHue[c]);
  }
}

// Cleans both the slot's paint copies and the model's base textures; the ids follow the same sums
// as in LoadPaintTexture.
void CarSceneObject::CleanTextures() {
  for (int i = 0; i < kPaintTextures; ++i) {
    CleanId(kFirstPaintTexture + 3 * m_slot + i, m_packageIndex);
    CleanId(kFirstBaseTexture + 10 * m_modelId + i, m_packageIndex);
  }
}

void CarSceneObject::RefreshBaseTexture() {
  if (!g_pTexLib) return;
  const int paint = kFirstPaintTexture + 3 * m_slot;
  CTextureInfo* to = g_pTexLib->GetTexture(static_cast<unsigned short>(paint), m_packageIndex);
  CTextureInfo* from = g_pTexLib->GetTexture(static_cast<unsigned short>(kFirstBaseTexture + 10 * m_modelId), m_packageIndex);
  const int slot = g_pTexLib->GetTexIdx(paint, m_packageIndex);
  // All three lookups must succeed before anything is changed, so a missing texture leaves the
  // paint as it was.
  if (!to || !from || slot < 0) return;
  // Points the paint slot at the base texture's stored data, so the refresh below loads the
  // unpainted picture into it. This must come before the refresh. The colours are not applied
  // here; that takes a SetAspect with their bits pending.
  to->m_dataOffset = from->m_dataOffset;
  g_pTexLib->CleanRange(slot, slot, m_packageIndex);
  g_pTexLib->SetTexFlags(static_cast<unsigned short>(paint), 1, m_packageIndex);
  g_pTexLib->RefreshRange(slot, slot + 1, m_packageIndex, true);
}

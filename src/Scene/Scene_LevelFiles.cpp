// The level's files: the scene file (placed objects, lights, guide line), the lightmap, the
// visibility lists and the particle emitters. Every count, offset and length is checked
// against its item before it is used.
#include <android/log.h>

#include <cstring>
#include <new>

#include "Game.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Light.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CollisionBody.h"
#include "Physics/Map.h"
#include "Scene/LevelItem.h"
#include "Scene/NavLine.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

namespace {

constexpr const char* kTag = "Level";
constexpr const char* kSource = "src/Scene/Scene";
constexpr int kAttributeBuffer = 512;
// This model is handled as kind 6 whatever the file says, so it ends up hidden with collision type
// 1.
constexpr int kForcedKind6Model = 2380;
// Models the level shows only as collision: hidden, kind 0.
constexpr int kHiddenModels[] = {205, 206, 208, 209, 250, 253, 254, 1550, 1553, 1554, 1555, 1562, 1661, 1664,
                                 1941, 1942, 1943, 1953, 1955, 1961, 1962, 1967, 1999};
constexpr int kHiddenModelRangeFirst = 6137, kHiddenModelRangeLast = 6142;

bool IsHiddenModel(int model) {
  if (model >= kHiddenModelRangeFirst && model <= kHiddenModelRangeLast) return true;
  for (int m : kHiddenModels)
    if (m == model) return true;
  return false;
}

bool IsAnimatedType(int type) { return type == CAniObj::TYPE_ANIM || type == CAniObj::TYPE_ANIM_V2; }

// A drawing point (x, y, z) in physics units (-x, z, y), truncated.
Vector4s ToPhysics(const Vector3d& v) {
  return Vector4s(static_cast<int>(-v.x), static_cast<int>(v.z), static_cast<int>(v.y));
}

// Byte length of each light type's record. loadLights compares it with the space before a light
// reads itself and with the bytes used afterwards, so it must match what the light classes read.
int RecordSize(int type) { return type == 0 ? 16 : type == 1 ? 56 : type == 2 ? 28 : 0; }

Light* NewLight(int type) {
  switch (type) {
    case 0: return new (std::nothrow) LightOmni;
    case 1: return new (std::nothrow) LightSpot;
    case 2: return new (std::nothrow) LightSpecular;
    default: return nullptr;
  }
}

// A scene without an item falls back to package 0.
int ScenePackage(int scene) {
  int package = 0, item = 0;
  return LevelItem::SceneItem(scene, package, item) ? package : 0;
}

}  // namespace

// Derives kind, collision type and hidden state of a placed object from its file values.
static void DeriveObjectState(StaticSceneObject& o, int model, int kind) {
  if (o.m_attributes.m_invisible) o.m_hidden = 1;
  if (o.m_attributes.m_staticCollision) o.m_flags |= StaticSceneObject::FLAG_STATIC_COLLISION;
  if (model == kForcedKind6Model) kind = 6;
  if (kind == 5 || kind == 6) o.m_hidden = 1;
  if (kind >= 4 && kind <= 6) {
    o.m_collisionType = static_cast<uint8_t>(kind == 6 ? 1 : kind == 5 ? 2 : 3);
    kind = o.m_hidden ? 0 : StaticSceneObject::KIND_ANIM_MTX;
  }
  if (IsHiddenModel(model)) {
    o.m_hidden = 1;
    kind = 0;
  }
  o.m_renderKind = static_cast<uint8_t>(kind);
}

// Reads objects, lights and guide line in stream order, then loads the models and builds what
// depends on them. Returns 0 on success; -1 for an empty or unreadable count, -2 and -3 for failed
// allocations, -5 for bad data or a missing model, -6 when an object cannot load, and -9 for the
// guide line. After a failure the objects made so far remain owned by the scene.
int Scene::LoadSceneFromFile(int scene, LZMAFile*& file) {
  ItemReader in(file, m_sceneItemBytes);
  const int package = ScenePackage(scene);
  const int count = in.U16();
  // This check comes before the old objects are freed, so an unreadable count leaves the previous
  // ones in place.
  if (!in.ok() || count == 0) return -1;

  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i) delete m_staticObjects[i];
  delete[] m_staticObjects;
  m_staticObjectCount = 0;
  // The entries start as null and the count is still 0, so a failure at this point leaves a state
  // that the freeing loop above can handle.
  m_staticObjects = new (std::nothrow) StaticSceneObject*[count]();
  if (!m_staticObjects) return -2;

  char text[kAttributeBuffer];
  for (int i = 0; i < count; ++i) {
    const int model = in.U16();
    StaticSceneObject* o = new (std::nothrow) StaticSceneObject(model, i);
    if (!o) return -3;
    m_staticObjects[i] = o;
    // The count grows with each object, so an early return leaves exactly the created ones to be
    // freed.
    m_staticObjectCount = i + 1;
    o->m_transform.Transpose();
    // Three position values come first, then the four of the quaternion.
    float v[7] = {};
    in.Floats(v, 7);
    o->SetQuat(v[3], v[4], v[5], v[6]);
    o->SetTranslation(v[0], v[1], v[2]);
    o->m_position = Vector3d(v[0], v[1], v[2]);
    o->m_rotation = Quat(v[3], v[4], v[5], v[6]);
    const int kindAndFlags = in.U8();
    // One byte carries both: the high half is flags and the low half the kind, so 0x25 means flags
    // 0x20 and kind 5. The flags are assigned here because DeriveObjectState later adds its own
    // bit to them.
    o->m_flags = static_cast<uint8_t>(kindAndFlags & 0xF0);
    const int length = in.S16();
    if (!in.ok()) return -5;
    if (length > 0) {
      if (!in.Fits(length)) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "object %d: attribute text of %d bytes runs past the item", i,
                            length);
        return -5;
      }
      // One byte is held back for the terminator. A text of 700 bytes keeps 511 and skips 189;
      // without the skip the next object would be read from the middle of this text.
      const int kept = length < kAttributeBuffer ? length : kAttributeBuffer - 1;
      in.Read(text, kept);
      in.Skip(length - kept);
      text[kept] = 0;
      o->ParseObjectAttributes(text);
    }
    // Emitters use the object's position and parsed attributes, so both must be set by now.
    if (m_particleManager)
      for (int p = 0; p < o->m_attributes.m_particleCount; ++p)
        m_particleManager->AddEmitter(o->m_attributes.m_particles[p], o->m_position);
    DeriveObjectState(*o, model, kindAndFlags & 0x0F);
    if (g_pObjLib) g_pObjLib->SetObjFlags(static_cast<unsigned short>(model), 1, package);
    // Only visible objects of the movable kind get a body. Its box is set later by
    // PlaceKnockAwayBoxes, because the size comes from a model that is not loaded yet.
    if (o->m_renderKind == StaticSceneObject::KIND_ANIM_MTX && !o->m_hidden && m_map &&
        !m_map->AddCollidableBody(i, o->m_collisionType))
      AssertFailed(kSource, "LoadSceneFromFile", 1746);
  }

  if (loadLights(in) < 0) {
    AssertFailed(kSource, "LoadSceneFromFile", 1754);
    return -5;
  }
  delete m_navLine;
  m_navLine = new (std::nothrow) NavLine;
  if (!m_navLine || m_navLine->Load(in, m_map) < 0) {
    AssertFailed(kSource, "LoadSceneFromFile", 1763);
    return -9;
  }

  // Only the array is freed. Its entries point to objects owned by m_staticObjects.
  delete[] m_sceneAnimatedObjects;
  m_sceneAnimatedObjects = nullptr;
  m_sceneAnimatedObjectCount = 0;
  FreePowerups();

  int animated = 0;
  int lastModel = -1;
  for (int i = 0; i < m_staticObjectCount; ++i) {
    StaticSceneObject* o = m_staticObjects[i];
    const int model = o->m_ids & 0xFFFF;
    if (!g_pObjLib) return -5;
    const int index = g_pObjLib->GetObjIndex(model, package);
    // Neighbouring placements of one model share a single load call. The same model met again
    // after a different one goes through the library again.
    if (model != lastModel && g_pObjLib->LoadObjectIndex(index, package) < 0) return -5;
    lastModel = model;
    CAniObj* loaded = g_pObjLib->GetObjAnimIndex(index, package);
    // Counted in this pass so the animated list can be allocated at its exact size.
    if (loaded && IsAnimatedType(loaded->GetType())) ++animated;
    if (o->Load(model, package) != 0) return -6;

  }

  if (animated > 0) {
    m_sceneAnimatedObjects = new (std::nothrow) StaticSceneObject*[animated]();
    // Failing to get this list is tolerated: the level loads, but these objects are not started on
    // animation 0.
    if (m_sceneAnimatedObjects) {
      for (int i = 0; i < m_staticObjectCount && m_sceneAnimatedObjectCount < animated; ++i) {
        StaticSceneObject* o = m_staticObjects[i];
        CAniObj* model = o->m_aniMgr ? o->m_aniMgr->GetAniObj() : nullptr;
        if (!model || !IsAnimatedType(model->GetType())) continue;
        m_sceneAnimatedObjects[m_sceneAnimatedObjectCount++] = o;
        o->SetAnim(0, true, 100);
      }
    }
  }

  SpawnPowerups();
  // Needs the loaded models for their bounding radii, so it cannot move above the load loop.
  PlaceKnockAwayBoxes();
  if (m_map) {
    // An array of derived pointers cannot be passed as an array of base pointers, so each one is
    // converted into a temporary. It is freed straight after the call and the map must not hold on
    // to it.
    CollisionBodyOwner** owners = new (std::nothrow) CollisionBodyOwner*[m_staticObjectCount];
    if (owners) {
      for (int i = 0; i < m_staticObjectCount; ++i) owners[i] = m_staticObjects[i];
      m_map->AddStaticCollisionBodies(owners, m_staticObjectCount);
      delete[] owners;
    }
  }
  // Set only at the end, so a failed load does not mark the scene as loaded.
  if (g_pMainGameClass) g_pMainGameClass->m_loadedScene = scene;
  return 0;
}

void Scene::FreePowerups() {
  for (int i = 0; i < m_powerupCount && m_powerups; ++i) delete m_powerups[i];
  delete[] m_powerups;
  m_powerups = nullptr;
  m_powerupCount = 0;
}

// One power-up per waypoint of types 11-17; the two career bonuses only in career races.
void Scene::SpawnPowerups() {
  const bool career = g_pMainGameClass && g_pMainGameClass->m_careerRace == 1;
  // Both passes below share this test, so the number of filled slots matches the number counted.
  auto placesOne = [career](const WAYPOINT& w) {
    if (w.type < CPowerup::TYPE_NITRO_SMALL || w.type > CPowerup::TYPE_REPAIR_BIG) return false;
    return career || (w.type != CPowerup::TYPE_BONUS_A && w.type != CPowerup::TYPE_BONUS_B);
  };
  const int n = m_missionResource.GetWpCount();
  int count = 0;
  for (int i = 0; i < n; ++i) count += placesOne(*m_missionResource.GetWp(i));
  if (count == 0) return;
  m_powerups = new (std::nothrow) CPowerup*[count]();
  if (!m_powerups) return;
  m_powerupCount = count;
  int k = 0;
  for (int i = 0; i < n && k < count; ++i) {
    WAYPOINT& w = *m_missionResource.GetWp(i);
    if (!placesOne(w)) continue;
    CPowerup* p = new (std::nothrow) CPowerup;
    // The slot is taken even when the allocation fails, which leaves null entries that users of
    // the list have to skip. Each power-up is also given the total count.
    m_powerups[k++] = p;
    if (!p) continue;
    Vector3d at(w.position[0], w.position[1], w.position[2]);
    p->Spawn(w.type, count, &at);
  }
}

// Each knock-away body's box from its object's bounding radius and transform.
void Scene::PlaceKnockAwayBoxes() {
  if (!m_map) return;
  for (int b = 0; b < m_map->m_collidableCount; ++b) {
    CCollidableBody* body = m_map->m_collidableBodies[b];
    // The body refers to its object by index, so it stays valid only as long as the static object
    // order does.
    const int i = body ? body->m_objectIndex : -1;
    if (i < 0 || i >= m_staticObjectCount) continue;
    StaticSceneObject* o = m_staticObjects[i];
    CAniObj* model = o->m_aniMgr ? o->m_aniMgr->GetAniObj() : nullptr;
    // An object without a model gets radius 0 and so a box without extent.
    const float r = model ? model->GetBoundingRadius() : 0.0f;
    Vector3d c, p1, p2;
    o->GetTranslation(c);
    // The local x and y axes, each r long, go through the object's transform to give the box its
    // orientation. Centre and axes are converted to physics units together.
    Vector3d a(r, 0, 0), b2(0, r, 0);
    o->m_transform.TransformVector(&p1.x, &a.x);
    o->m_transform.TransformVector(&p2.x, &b2.x);
    const int ri = static_cast<int>(r);
    body->SetBox(ToPhysics(c), ToPhysics(p1), ToPhysics(p2), ri, ri);
    body->m_restPos = ToPhysics(c);
  }
}

// The block holds a count, then the type bytes for all lights, then their records in the same
// order. A count of 0 is valid and returns 0 without allocating.
int Scene::loadLights(ItemReader& in) {
  const int n = in.U8();
  if (!in.ok()) return -5;
  if (n == 0) return 0;
  m_lights = new (std::nothrow) Light*[n]();
  if (!m_lights) return -1;
  // Set before the lights exist. The array starts as null pointers, so FreeLights copes with a
  // load that stops halfway.
  m_lightCount = n;
  // The count is a single byte, at most 255, so it fits this buffer.
  uint8_t types[256];
  if (!in.Read(types, n)) return -5;
  for (int i = 0; i < n; ++i) {
    const int type = types[i];
    if (type > 2) {
      // No light class reads another type: the block cannot be followed past it.
      AssertFailed(kSource, "loadLights", 2515);
      return -5;
    }
    m_lights[i] = NewLight(type);
    if (!m_lights[i]) return -2;
    // The light reads from the file directly, past the reader's own checks. The space is therefore
    // tested first and the number of bytes used is tested afterwards, or the next record would
    // start at the wrong place.
    if (!in.Fits(RecordSize(type)) || m_lights[i]->load(in.File()) != 0 || !in.Took(RecordSize(type))) return -5;
  }
  return 0;
}

void Scene::FreeLights() {
  for (int i = 0; i < m_lightCount && m_lights; ++i) delete m_lights[i];
  delete[] m_lights;
  m_lights = nullptr;
  m_lightCount = 0;
}

namespace {

// Bytes a run starting at data[at] takes, 0 when it does not fit in size.
uint32_t RunBytes(const uint8_t* data, uint32_t size, uint32_t at) {
  if (at >= size) return 0;
  const uint32_t c = data[at];
  const uint32_t bytes = (c & 0x80) ? 2 : 1 + (c & 0x7F);
  // Comparing with size - at cannot wrap, since at is already known to be below size.
  return bytes <= size - at ? bytes : 0;
}

// Whether every row's runs, walked over the grid's width, stay inside the data.
bool RowsFit(const uint8_t* data, uint32_t size, const uint32_t* rows, int width, int height) {
  for (int r = 0; r < height; ++r) {
    uint32_t at = rows[r];
    int column = 0;
    while (column < width) {
      const uint32_t bytes = RunBytes(data, size, at);
      if (bytes == 0) return false;
      column += data[at] & 0x7F;
      at += bytes;
    }
  }
  return true;
}

}  // namespace

void Scene::FreeLightmap() {
  delete[] m_lightmapData;
  delete[] m_lightmapRows;
  m_lightmapData = nullptr;
  m_lightmapRows = nullptr;
  m_lightmapHeader = {};
}

// A lightmap is optional, so this returns 0 in each case and a failure simply leaves none. The
// members are filled only after the rows have been checked, so lookups see either a complete map
// or an empty one.
int Scene::LoadLightmap(int scene) {
  int package = 0, itemNumber = 0;
  LevelItem item;
  if (!LevelItem::SceneItem(scene, package, itemNumber) ||
      item.Open(package, LIB_LIGHTMAP, itemNumber) != LevelItem::kOk) {
    __android_log_print(ANDROID_LOG_WARN, kTag, "scene %d has no lightmap: the cars stay untinted", scene);
    FreeLightmap();
    return 0;
  }
  ItemReader in(item.m_file, item.m_size);
  LightmapHeader h = {};
  in.Read(h.magic, 4);
  h.width = in.U16();
  h.height = in.U16();
  h.dataSize = static_cast<uint32_t>(in.S32());
  if (in.ok() && memcmp(h.magic, "RLEM", 4) != 0) AssertFailed(kSource, "LoadLightmap", 2294);
  in.Read(m_lightmapPalette, sizeof m_lightmapPalette);
  FreeLightmap();
  // 64-bit sums keep a huge data size from wrapping round and passing the size check.
  const int64_t rowBytes = 4 * static_cast<int64_t>(h.height);
  if (!in.ok() || !in.Fits(static_cast<int64_t>(h.dataSize) + rowBytes)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d: lightmap of %u bytes and %d rows runs past its item",
                        scene, h.dataSize, h.height);
    return 0;
  }
  uint8_t* data = new (std::nothrow) uint8_t[h.dataSize > 0 ? h.dataSize : 1];
  uint32_t* rows = new (std::nothrow) uint32_t[h.height > 0 ? h.height : 1];
  if (data && rows) {
    in.Read(data, h.dataSize);
    // Each entry is the offset in the data at which that row's first run starts.
    for (int r = 0; r < h.height; ++r) rows[r] = static_cast<uint32_t>(in.S32());
  }
  if (!data || !rows || !in.ok() || !RowsFit(data, h.dataSize, rows, h.width, h.height)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d: a lightmap row leaves its data: no lightmap", scene);
    delete[] data;
    delete[] rows;
    return 0;
  }
  m_lightmapHeader = h;
  m_lightmapData = data;
  m_lightmapRows = rows;
  return 0;
}

// Walks the row's runs until one covers the column. For bytes 83 07 02 05 09, columns 0 to 2 give
// 7; column 4 becomes 1 after the first run and gives 9. A position outside the map, or no map,
// gives 0, which a stored value can also be.
int Scene::GetLightmapColor(int column, int row) const {
  const uint32_t size = m_lightmapHeader.dataSize;
  if (!m_lightmapData || !m_lightmapRows || column < 0 || row < 0 || column >= m_lightmapHeader.width ||
      row >= m_lightmapHeader.height)
    return 0;
  uint32_t at = m_lightmapRows[row];
  for (;;) {
    const uint32_t bytes = RunBytes(m_lightmapData, size, at);
    if (bytes == 0) return 0;
    const int c = m_lightmapData[at];
    const int n = c & 0x7F;
    if (column < n) return (c & 0x80) ? m_lightmapData[at + 1] : m_lightmapData[at + 1 + column];
    column -= n;
    at += bytes;
  }
}

// Returns 0 on success and -1 on failure. The old lists survive when the item cannot be opened; a
// failure after that leaves no lists.
int Scene::LoadVisibility(int scene) {
  int package = 0, itemNumber = 0;
  LevelItem item;
  if (!LevelItem::SceneItem(scene, package, itemNumber) ||
      item.Open(package, LIB_VISIBILITY, itemNumber) != LevelItem::kOk)
    return -1;
  ResetVisibilitySections();
  ItemReader in(item.m_file, item.m_size);
  const int sections = in.U16();
  if (!in.ok()) return -1;
  m_visCounts = new (std::nothrow) int16_t[sections > 0 ? sections : 1]();
  m_visLists = new (std::nothrow) int16_t*[sections > 0 ? sections : 1]();
  if (!m_visCounts || !m_visLists) {
    ResetVisibilitySections();
    return -1;
  }
  // Set before any list is allocated, so ResetVisibilitySections can free a partly read set.
  m_visSectionCount = sections;
  for (int s = 0; s < sections; ++s) {
    const int k = in.S16();
    if (!in.ok() || (k > 0 && !in.Fits(2 * static_cast<int64_t>(k)))) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d: visibility list %d of %d runs past its item", scene, s,
                          sections);
      ResetVisibilitySections();
      return -1;
    }
    // A zero or negative count is stored as read and its list stays null, so readers must test the
    // count before using the list.
    m_visCounts[s] = static_cast<int16_t>(k);
    if (k <= 0) continue;
    m_visLists[s] = new (std::nothrow) int16_t[k];
    if (!m_visLists[s]) {
      m_visCounts[s] = 0;
      ResetVisibilitySections();
      return -1;
    }
    // The length was checked as a whole above, so these reads need no test of their own.
    for (int j = 0; j < k; ++j) m_visLists[s][j] = in.S16();
  }
  __android_log_print(ANDROID_LOG_INFO, kTag, "scene %d: %d visibility lists", scene, sections);
  return 0;
}

void Scene::ResetVisibilitySections() {
  for (int s = 0; s < m_visSectionCount && m_visCounts && m_visLists; ++s)
    if (m_visCounts[s] > 0) delete[] m_visLists[s];
  delete[] m_visCounts;
  delete[] m_visLists;
  m_visCounts = nullptr;
  m_visLists = nullptr;
  m_visSectionCount = 0;
}

// Emitters are optional: this returns 0 in each case. Truncated data ends the loop, but emitters
// already added stay.
int Scene::LoadParticleEmitters(int scene) {
  int package = 0, itemNumber = 0;
  LevelItem item;
  if (!LevelItem::SceneItem(scene, package, itemNumber) ||
      item.Open(package, LIB_EMITTERS, itemNumber) != LevelItem::kOk) {
    __android_log_print(ANDROID_LOG_WARN, kTag, "scene %d has no particle emitters", scene);
    return 0;
  }
  ItemReader in(item.m_file, item.m_size);
  const int count = in.S16();
  int started = 0;
  for (int i = 0; i < count; ++i) {
    const int id = in.S32();
    float p[3] = {};
    in.Floats(p, 3);
    if (!in.ok()) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d: emitter %d of %d runs past its item", scene, i, count);
      break;
    }
    // Only emitters the manager accepted are counted, so the stored number can be lower than the
    // file's count, and is 0 without a manager.
    if (m_particleManager && m_particleManager->AddEmitter(id, Vector3d(p[0], p[1], p[2]))) ++started;
  }
  m_levelEmitterCount = started;
  return 0;
}

/*
 * Loads a level's recorded cut-scenes and plays them frame by frame. The library keeps a table of
 * ids and offsets and one open file; a cut-scene's constructor has it seek to the record, copies
 * keys and actions into its own arrays and closes the file again. Each Update then places the
 * bound camera and cars from the current frame's keys, runs that frame's actions and counts on.
 * Camera, cars and scene are borrowed, so they must outlive their use here, and a record that
 * fails its size checks plays as an empty cut-scene.
 */
#include "Scene/CGameObjectAnim.h"

#include <android/log.h>

#include <cmath>
#include <new>

#include "Assert.h"
#include "CFG.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Vector.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

namespace {

constexpr const char* kTag = "Cutscene";
constexpr int kPrecomputedVisibilityRow = 68;  // PRECOMPUTED_CAMERA_VISIBILITY
// 127, one bit for each of the seven tracks; higher mask bits in a record are dropped.
constexpr int kTrackBits = (1 << CGameObjectAnim::kTracks) - 1;

bool PrecomputedVisibilityAllowed() { return CFG::Get(kPrecomputedVisibilityRow) != 0.0f; }

int TracksIn(int mask) {
  int n = 0;
  for (int t = 0; t < CGameObjectAnim::kTracks; ++t) n += mask >> t & 1;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- the library

CGameObjectAnimLib::~CGameObjectAnimLib() {
  Close();
  Free();
}

CGamePackage* CGameObjectAnimLib::Package() const {
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  return mgr && m_package >= 0 && m_package < mgr->GetPackageCount() ? mgr->GetPackage(m_package) : nullptr;
}

int CGameObjectAnimLib::Init(int package) {
  // Close finds the package through m_package, so the old file must be closed before the index
  // changes.
  Close();
  Free();
  m_package = package;
  CGamePackage* pkg = Package();
  m_libSize = pkg ? pkg->GetMainPackage().GetLibSize(kSubFile) : 0;
  m_file = pkg && m_libSize > 0 ? pkg->GetLZMAFile(kSubFile) : nullptr;
  if (!m_file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d has no cut-scene sub-file", package);
    return kNoSubFile;
  }
  ItemReader in(m_file, m_libSize);
  const int n = in.S16();
  // n entries describe n - 1 cut-scenes: fewer than one entry holds none.
  if (!in.ok() || n < 1 || !in.Fits(6 * static_cast<int64_t>(n))) {
    // A count of 0 is an ordinary level without cut-scenes and is not logged.
    if (n != 0)
      __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: a cut-scene table of %d entries in %lld bytes holds none",
                          package, n, static_cast<long long>(m_libSize));
    Close();
    return kOk;
  }
  m_offsets = new (std::nothrow) int[n];
  m_ids = new (std::nothrow) uint16_t[n];
  // Either allocation may have succeeded alone; Free copes with both cases.
  if (!m_offsets || !m_ids) {
    Close();
    Free();
    return kNoMemory;
  }
  const int64_t dataStart = 2 + 6 * static_cast<int64_t>(n);
  for (int i = 0; i < n; ++i) {
    // With n = 4 the table ends at byte 26, so an offset of 100 gives 126. The sum is 64-bit, so a
    // damaged offset cannot wrap into range.
    const int64_t at = in.S32() + dataStart;
    // A record that starts outside the sub-file is never read (-1).
    m_offsets[i] = at >= 0 && at <= m_libSize ? static_cast<int>(at) : -1;
    m_ids[i] = in.U16();
  }
  // The closing entry is stored but left out of the count, so Open never matches its id.
  m_count = n - 1;
  Close();
  return kOk;
}

int CGameObjectAnimLib::Open(int id) {
  Close();
  CGamePackage* pkg = Package();
  m_file = pkg && m_libSize > 0 ? pkg->GetLZMAFile(kSubFile) : nullptr;
  if (!m_file) return 0;
  // The offsets count from where the freshly opened sub-file stands, so that position is the base
  // of the seek.
  const uint32_t start = m_file->ftell();
  for (int i = 0; i < m_count; ++i) {
    if (m_ids[i] != id) continue;
    // The first entry with the id decides, even if a later duplicate has a usable offset.
    if (m_offsets[i] < 0) return 0;
    m_file->fseek(static_cast<uint32_t>(m_offsets[i]), start);
    m_recordBytes = m_libSize - m_offsets[i];
    return 1;
  }
  return 0;
}

void CGameObjectAnimLib::Close() {
  if (m_file) {
    if (CGamePackage* pkg = Package()) pkg->CloseLZMA(kSubFile);
  }
  m_file = nullptr;
  m_recordBytes = 0;
}

void CGameObjectAnimLib::Free() {
  delete[] m_offsets;
  delete[] m_ids;
  m_offsets = nullptr;
  m_ids = nullptr;
  m_count = 0;
}

// ---------------------------------------------------------------- one cut-scene

CGameObjectAnim::CGameObjectAnim(int id, Scene* scene) : m_id(id), m_scene(scene) {
  CGameObjectAnimLib* lib = scene ? scene->m_cutsceneLib : nullptr;
  if (!lib) return;
  if (lib->Open(id) && !Read(lib->m_file, lib->m_recordBytes)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "cut-scene %d does not hold its counts: left empty", id);
    FreeData();
  }
  // Needed after a failed Open too, since that can leave the sub-file open.
  lib->Close();
}

CGameObjectAnim::~CGameObjectAnim() { FreeData(); }

bool CGameObjectAnim::Read(LZMAFile* file, int64_t bytes) {
  ItemReader in(file, bytes);
  in.Skip(4);
  // The three reads run left to right and must keep the record's field order.
  const int frames = in.S16(), actions = in.S16(), mask = in.S16() & kTrackBits;
  if (!in.ok() || frames < 0 || actions < 0) return false;
  // Two actions, 100 frames and mask 3 need 2 x 8 + 32 x 100 x 2 = 6416 bytes. Checking this
  // before allocating keeps damaged counts from asking for huge arrays.
  const int64_t need = kActionBytes * static_cast<int64_t>(actions) +
                       kKeyBytes * static_cast<int64_t>(frames) * TracksIn(mask);
  if (!in.Fits(need)) return false;
  m_actions = actions > 0 ? new (std::nothrow) Action[actions] : nullptr;
  if (actions > 0 && !m_actions) return false;
  for (int i = 0; i < actions; ++i) {
    Action& a = m_actions[i];
    a.frame = in.S16();
    a.type = in.S16();
    a.a = in.S16();
    a.b = in.S16();
  }
  m_actionCount = actions;
  for (int t = 0; t < kTracks; ++t) {
    // Without frames a track gets no array, so HasTrack denies it even with its mask bit set.
    if (!(mask >> t & 1) || frames == 0) continue;
    m_keys[t] = new (std::nothrow) float[static_cast<size_t>(frames) * kKeyFloats];
    if (!m_keys[t] || !in.Floats(m_keys[t], static_cast<int64_t>(frames) * kKeyFloats)) return false;
  }
  // Set only once all keys are in; a failure above leaves partial arrays for the constructor to
  // free.
  m_frameCount = frames;
  m_trackMask = mask;
  return in.ok();
}

void CGameObjectAnim::FreeData() {
  // Pointers are nulled because the destructor calls this again after a failed read.
  for (float*& k : m_keys) {
    delete[] k;
    k = nullptr;
  }
  delete[] m_actions;
  m_actions = nullptr;
  m_actionCount = 0;
  m_frameCount = 0;
  m_trackMask = 0;
}

void CGameObjectAnim::SetCar(int track, CarSceneObject* car) {
  if (track >= 1 && track < kTracks) m_cars[track] = car;
}

CarSceneObject* CGameObjectAnim::Car(int track) const { return track >= 1 && track < kTracks ? m_cars[track] : nullptr; }

CarSceneObject* CGameObjectAnim::SlotCar(int slot) const { return slot >= 0 && slot < kTracks - 1 ? m_cars[slot + 1] : nullptr; }

const float* CGameObjectAnim::Key(int track, int frame) const {
  // A frame past the end gives null, so an Update after the last frame moves nothing.
  if (!HasTrack(track) || frame < 0 || frame >= m_frameCount) return nullptr;
  return m_keys[track] + static_cast<size_t>(frame) * kKeyFloats;
}

void CGameObjectAnim::Reset() {
  m_crtFrame = 0;
  // A caller that wants only the camera moved has to set this again after Reset.
  m_cameraOnly = 0;
  m_lookAtCar = -1;
  if (!m_scene) return;
  m_scene->m_precomputedVisibility = PrecomputedVisibilityAllowed();
  m_scene->SetFade(-1.0f, 0.0f, 3);
  if (m_scene->m_camera) m_scene->m_camera->m_animating = false;
  for (int t = 1; t < kTracks; ++t) {
    CarSceneObject* car = Car(t);
    if (!car || !HasTrack(t)) continue;
    car->m_cutsceneHeadLights = false;
    car->m_cutsceneBrakeLights = false;
  }
}

void CGameObjectAnim::Update() {
  // 1. The keys of this frame: the camera's, then the cars' (unless only the camera moves).
  const int tracks = m_cameraOnly ? 1 : kTracks;
  for (int t = 0; t < tracks; ++t) {
    // Tracks with no object bound are skipped, so a cut-scene plays with fewer cars than it
    // recorded.
    const bool bound = t == 0 ? m_camera != nullptr : Car(t) != nullptr;
    if (bound && HasTrack(t)) UpdateObject(t, t == 0);
  }
  // 2. The frame's actions, in list order.
  for (int i = 0; i < m_actionCount; ++i)
    if (m_actions[i].frame == m_crtFrame) DoAction(m_actions[i].type, m_actions[i].a, m_actions[i].b);
  // 3.
  ++m_crtFrame;
}

// Frames are played rather than jumped over, so the fades, lights and other settings made by
// skipped actions still take effect.
void CGameObjectAnim::SkipToEnd() {
  while (m_crtFrame < m_frameCount) Update();
}

void CGameObjectAnim::UpdateObject(int track, bool cameraTrack) {
  const float* k = Key(track, m_crtFrame);
  if (!k) return;
  if (cameraTrack) {
    if (!m_camera) return;
    // Position first: SetLookAt builds the transform from the stored position and would otherwise
    // aim from the previous frame's place.
    m_camera->SetPosition(Vector3d(k[0], k[1], k[2]));
    m_camera->SetLookAt(Vector3d(k[3], k[4], k[5]));
    return;
  }
  CarSceneObject* car = Car(track);
  if (!car) return;
  // A recorded steering value of 30 becomes 2.
  car->m_cutsceneSteer = k[7] / kSteerDivisor;
  // The recorded rotation is the inverse one; a key of norm 0 holds no rotation.
  Quat q(-k[3], -k[4], -k[5], k[6]);
  const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Scaled to unit length, as (0, 0, 0, 2) becomes (0, 0, 0, 1); a zero key falls back to the
  // identity instead of dividing by 0.
  q = norm > 0.0f ? Quat(q.x / norm, q.y / norm, q.z / norm, q.w / norm) : Quat(0.0f, 0.0f, 0.0f, 1.0f);
  if (m_scene) m_scene->UpdateCarMatrices_Forced(car, Vector3d(k[0], k[1], k[2]), q);
}

void CGameObjectAnim::DoAction(int type, int a, int b) {
  Scene* scene = m_scene;
  // The car of slot b is the drawable car bound to track b + 1.
  CarSceneObject* car = SlotCar(b);
  // What a and b mean depends on the type: for car actions b is the slot and a the value, while
  // for fades and shake b is a number, and the car looked up from it goes unused.
  switch (type) {
    case ACTION_FADE_FROM_FULL:
      if (scene) scene->SetFade(255.0f, static_cast<float>(b), a);
      break;
    case ACTION_FADE:
      if (scene) scene->SetFade(0.0f, static_cast<float>(b), a);
      break;
    case ACTION_SHAKE:
      if (scene && scene->m_camera) scene->m_camera->SetShake(static_cast<float>(b), a);
      break;
    // Listed so that these two types pass without effect instead of reaching the assert.
    case ACTION_NONE_4:
    case ACTION_NONE_9:
      break;
    case ACTION_VISIBILITY:
      if (scene) scene->m_precomputedVisibility = VisibilityAfter(a, CFG::Get(kPrecomputedVisibilityRow));
      break;
    case ACTION_CAMERA_TARGET:
      // Zero clears the target; a non-zero value with no car in the slot leaves the earlier target
      // in place. What is stored is the car's place in the scene's list, not b.
      if (a == 0) m_lookAtCar = -1;
      else if (car) m_lookAtCar = car->m_slot;
      break;
    case ACTION_HEAD_LIGHTS:
      if (car) car->m_cutsceneHeadLights = a != 0;
      break;
    case ACTION_BRAKE_LIGHTS:
      if (car) car->m_cutsceneBrakeLights = a != 0;
      break;
    case ACTION_FOLLOW_GROUND:
      if (car) car->SetFollowGroundRotation(a != 0);
      break;
    case ACTION_NITRO:
      // The nitro level belongs to the physics car, reached through the drawable car's slot; the
      // range check guards the list access, and the entry itself may be null.
      if (car && scene && car->m_slot >= 0 && car->m_slot < scene->m_carList.Count()) {
        if (CCar* physics = scene->m_carList[car->m_slot]) physics->m_cutsceneNitroLevel = a;
      }
      break;
    case ACTION_TYRE_MARKS:
      if (car) car->m_cutsceneTyreMarks = a != 0;
      break;
    default:
      GAME_ASSERT_AT(false, "DoAction", 241);
      break;
  }
  // Update counts the frame on only after its actions, so this is the frame the action was listed
  // for.
  __android_log_print(ANDROID_LOG_INFO, kTag, "cut-scene %d frame %d: action %d (%d, %d)", m_id, m_crtFrame, type, a, b);
}

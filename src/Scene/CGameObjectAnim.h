// The cut-scenes of a level: the table of sub-file 13 of its package (CGameObjectAnimLib)
// and one recorded cut-scene (CGameObjectAnim): per-frame keys of up to seven tracks (the
// race camera, then up to six drawable cars) and timed actions (fades, shake, lights,
// nitro flames, tyre marks). The race camera advances the playing one a frame a step.
//
// Sub-file 13 (little-endian): int16 n, then n entries {int32 offset, uint16 id}; entry i's
// record starts at 2 + 6n + offset and the last entry only closes the table (n - 1
// cut-scenes). A record: int32 (not read), int16 frame count F, int16 action count A,
// int16 track mask, A actions {int16 frame, type, a, b}, then for each track whose mask bit
// is set (0 to 6, in order) F keys of 32 bytes: the camera's position and look-at point
// (6 floats, 8 bytes unused), a car's position, quaternion (x, y, z, w) and steering.
#pragma once

#include <cstdint>

class CarSceneObject;
class CGameObject;
class CGamePackage;
class LZMAFile;
class Scene;

class CGameObjectAnimLib {
 public:
  static constexpr int kSubFile = 13;
  enum { kOk = 0, kNoSubFile = -1, kNoMemory = -2 };

  CGameObjectAnimLib() = default;
  virtual ~CGameObjectAnimLib();
  CGameObjectAnimLib(const CGameObjectAnimLib&) = delete;
  CGameObjectAnimLib& operator=(const CGameObjectAnimLib&) = delete;

  // Reads the table of the package's sub-file 13: kOk, kNoSubFile or kNoMemory. A count
  // below 1, or a table the sub-file cannot hold, leaves no cut-scene (logged).
  virtual int Init(int package);
  // 1 with m_file at the record of that id and m_recordBytes the bytes from there to the
  // sub-file's end; 0 when the id is not listed or its record starts outside the sub-file.
  // The sub-file stays open either way until Close.
  int Open(int id);
  void Close();
  void Free();

  int* m_offsets = nullptr;  // from the sub-file's start
  uint16_t* m_ids = nullptr;
  LZMAFile* m_file = nullptr;
  int m_count = 0;  // cut-scenes: the entries less the closing one
  int m_package = -1;
  int64_t m_recordBytes = 0;

 private:
  CGamePackage* Package() const;
  int64_t m_libSize = 0;
};

class CGameObjectAnim {
 public:
  static constexpr int kTracks = 7;  // 0 the race camera, 1 to 6 drawable cars
  static constexpr int kKeyFloats = 8;
  static constexpr int kKeyBytes = 32;
  static constexpr int kActionBytes = 8;
  static constexpr int kRecordHeaderBytes = 10;
  // A car key's steering value over this is the drawable car's cut-scene steering angle.
  static constexpr float kSteerDivisor = 15.0f;
  enum ActionType {
    ACTION_FADE_FROM_FULL = 1,
    ACTION_FADE = 2,
    ACTION_SHAKE = 3,
    ACTION_NONE_4 = 4,
    ACTION_VISIBILITY = 5,
    ACTION_CAMERA_TARGET = 6,
    ACTION_HEAD_LIGHTS = 7,
    ACTION_BRAKE_LIGHTS = 8,
    ACTION_NONE_9 = 9,
    ACTION_FOLLOW_GROUND = 10,
    ACTION_NITRO = 11,
    ACTION_TYRE_MARKS = 12,
  };
  struct Action {
    int16_t frame, type, a, b;
  };

  // The empty cut-scene, read from nothing.
  CGameObjectAnim() = default;
  // Reads cut-scene `id` from the scene's library; a missing id, or a record that does not
  // hold its counts, is the empty cut-scene (no frames, actions or tracks).
  CGameObjectAnim(int id, Scene* scene);
  virtual ~CGameObjectAnim();
  CGameObjectAnim(const CGameObjectAnim&) = delete;
  CGameObjectAnim& operator=(const CGameObjectAnim&) = delete;

  // Back to frame 0 with the camera (no car to look at, not animating), the fade, the
  // visibility and the cars' cut-scene lights as the race keeps them.
  virtual void Reset();
  // One frame: the tracks' keys, then the frame's actions in list order.
  virtual void Update();
  // Frames on until the frame count.
  virtual void SkipToEnd();
  void UpdateObject(int track, bool cameraTrack);
  void DoAction(int type, int a, int b);

  // Track 0's object (the race camera) and the cars of tracks 1 to 6; null unbinds.
  void SetCamera(CGameObject* camera) { m_camera = camera; }
  void SetCar(int track, CarSceneObject* car);
  // The car bound to track `track` (1 to 6), null otherwise.
  CarSceneObject* Car(int track) const;
  // The car an action's slot value names (track slot + 1); null for a slot outside 0-5.
  CarSceneObject* SlotCar(int slot) const;
  const float* Key(int track, int frame) const;
  // The scene's precomputed camera visibility after a type-5 action of value a, with the
  // PRECOMPUTED_CAMERA_VISIBILITY row's value: on only when both are non-zero.
  static bool VisibilityAfter(int a, float allowed) { return a != 0 && allowed != 0.0f; }
  bool HasTrack(int track) const { return track >= 0 && track < kTracks && (m_trackMask >> track & 1) && m_keys[track]; }
  // Still playing while the current frame is below the frame count.
  bool IsPlaying() const { return m_crtFrame < m_frameCount; }

  int m_id = 0;
  CGameObject* m_camera = nullptr;
  CarSceneObject* m_cars[kTracks] = {};  // index 0 unused: the camera is m_camera
  float* m_keys[kTracks] = {};
  int m_frameCount = 0;
  Action* m_actions = nullptr;
  int m_actionCount = 0;
  int m_trackMask = 0;
  int m_crtFrame = 0;
  uint8_t m_cameraOnly = 0;
  // The car the race camera looks at (its place in the scene's car list: racers first, then
  // police), -1 none.
  int m_lookAtCar = -1;
  Scene* m_scene = nullptr;

 private:
  bool Read(LZMAFile* file, int64_t bytes);
  void FreeData();
};

// Sub-file 13 of a level's package, the cut-scenes: the table, then every listed
// cut-scene (and control-chosen ids) read, bound to the race camera and six drawable cars
// without models, played to its end and reset.
#include <memory>
#include <vector>

#include "Lib3D/GameCameras/CGameCamera.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "content/CutsceneFile.h"
#include "support/FuzzLevel.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Frames a played cut-scene may run before it counts as a hang (a record holds at most
// 32,767).
constexpr int kMostFrames = 32767;

void Play(Scene& scene, CarSceneObject* const* cars, int id, bool cameraOnly, size_t fileSize) {
  CGameObjectAnim anim(id, &scene);
  if (scene.m_cutsceneLib->m_file) Fail("cut-scene %d left the sub-file open", id);
  if (anim.m_frameCount < 0 || anim.m_actionCount < 0) Fail("negative counts");
  int tracks = 0;
  for (int t = 0; t < CGameObjectAnim::kTracks; ++t)
    if (anim.m_trackMask >> t & 1) {
      if (!anim.m_keys[t] && anim.m_frameCount > 0) Fail("track %d listed without keys", t);
      ++tracks;
    }
  if (anim.m_trackMask >> CGameObjectAnim::kTracks) Fail("mask 0x%x past the seven tracks", anim.m_trackMask);
  const int64_t bytes = 10 + 8 * static_cast<int64_t>(anim.m_actionCount) + 32 * static_cast<int64_t>(anim.m_frameCount) * tracks;
  if ((anim.m_frameCount || anim.m_actionCount) && bytes > static_cast<int64_t>(fileSize))
    Fail("%lld bytes of cut-scene from a sub-file of %zu", static_cast<long long>(bytes), fileSize);
  anim.SetCamera(scene.m_camera);
  for (int t = 1; t < CGameObjectAnim::kTracks; ++t) anim.SetCar(t, cars[t - 1]);
  anim.Reset();
  anim.m_cameraOnly = cameraOnly ? 1 : 0;
  int frames = 0;
  while (anim.IsPlaying() && frames <= kMostFrames) {
    anim.Update();
    ++frames;
  }
  if (frames != anim.m_frameCount) Fail("%d frames played of %d", frames, anim.m_frameCount);
  anim.SkipToEnd();
  anim.Reset();
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzLevel level(Scene::LIB_CUTSCENES, in.File(), in.FileSize());
  Scene& scene = *level.scene;
  scene.m_cutsceneLib = new CGameObjectAnimLib;
  const int rc = scene.m_cutsceneLib->Init(0);
  if (rc != CGameObjectAnimLib::kOk && rc != CGameObjectAnimLib::kNoSubFile) Fail("Init gave %d", rc);
  CGameObjectAnimLib& lib = *scene.m_cutsceneLib;
  if (lib.m_file) Fail("Init left the sub-file open");
  if (lib.m_count < 0 || (lib.m_count > 0 && 2 + 6 * static_cast<int64_t>(lib.m_count + 1) > static_cast<int64_t>(in.FileSize())))
    Fail("%d cut-scenes from %zu bytes", lib.m_count, in.FileSize());
  // Six drawable cars without models on tracks 1 to 6.
  std::vector<std::unique_ptr<CarSceneObject>> owned;
  CarSceneObject* cars[6];
  for (int i = 0; i < 6; ++i) {
    owned.push_back(std::make_unique<CarSceneObject>(0, i));
    owned.back()->m_slot = i;
    cars[i] = owned.back().get();
  }
  const bool cameraOnly = in.Bool();
  for (int i = 0; i < lib.m_count && i < 64; ++i) Play(scene, cars, lib.m_ids[i], cameraOnly, in.FileSize());
  for (int k = 0; k < 4 && !in.Exhausted(); ++k) Play(scene, cars, in.U16(), in.Bool(), in.FileSize());
  return 0;
}

// A camera looking down a line and a car rolling along it, with every action type.
content::Cutscene Sample(uint16_t id, int frames, int carTracks) {
  content::Cutscene c;
  c.id = id;
  c.frames = frames;
  for (int f = 0; f < frames; ++f) {
    content::CameraKey k;
    k.position[0] = 10.0f * f, k.position[2] = 300;
    k.lookAt[0] = 10.0f * f + 500;
    c.camera.push_back(k);
  }
  for (int t = 0; t < carTracks && t < 6; ++t)
    for (int f = 0; f < frames; ++f) {
      content::CarKey k;
      k.position[0] = 12.0f * f, k.position[1] = 40.0f * t;
      k.rotation[2] = 0.3f, k.rotation[3] = 0.95f;
      k.steering = static_cast<float>(f % 30 - 15);
      c.cars[t].push_back(k);
    }
  for (int16_t type = 1; type <= 13; ++type)
    c.actions.push_back({static_cast<int16_t>(type % (frames > 0 ? frames : 1)), type, 1, static_cast<int16_t>(type % 7)});
  return c;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  out.push_back({"intro_and_chase", kvfuzz::MakeInput(content::WriteCutsceneLib({Sample(1, 24, 1), Sample(7, 10, 3)}),
                                                        {1, 7, 0, 1, 99, 0, 0})});
  out.push_back({"closing_entry_only", kvfuzz::MakeInput(content::WriteCutsceneLib({}), {0, 1, 0})});
  // As large as a real level's: 700 frames of the camera and six cars.
  out.push_back({"seven_tracks_700_frames", kvfuzz::MakeInput(content::WriteCutsceneLib({Sample(3, 700, 6)}), {0})});
}

}  // namespace

KV_FUZZ_TARGET("cutscene", FuzzOne, Seeds);

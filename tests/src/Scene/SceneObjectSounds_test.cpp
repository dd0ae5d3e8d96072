// The animated objects' ambient sounds on the demo level: its arm sounds sample 160 for its
// animation 0; the render camera is put at given distances from it. At 10000 units the
// sound plays, at volume 0; beyond it stops; an object at the origin is skipped; a sound id
// outside the 187 of the pack is skipped.
#include <gtest/gtest.h>

#include <string>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Scene/StaticSceneObject.h"
#include "Sound/SoundManager.h"
#include "src/Scene/DemoRaceFixture.h"
#include "support/SoundHostFake.h"

namespace {

class SceneObjectSounds : public kvtest::DemoLevelTest {
 protected:
  void SetUp() override {
    DemoLevelTest::SetUp();
    if (HasFatalFailure()) return;
    if (!game->m_soundManager) {
      game->m_soundManager = new SoundManager;
      game->m_soundManager->Package_Register(0);
      game->m_soundManager->init();
    }
    for (int i = 0; i < scene->m_sceneAnimatedObjectCount; ++i) {
      StaticSceneObject* o = scene->m_sceneAnimatedObjects[i];
      if (o && o->m_attributes.m_soundCount > 0 && o->m_attributes.m_sounds[0] == kSound) arm = o;
    }
    ASSERT_NE(arm, nullptr) << "the demo level's sounding arm";
    arm->GetTranslation(at);
  }
  // The render camera `d` units from the arm along x, then one step of the sounds.
  void StepAt(float d) {
    g_pLib3D->m_camera->setPos(at.x + d, at.y, at.z, IPARAM::kImmediate, 0);
    g_pLib3D->m_camera->update();
    scene->UpdateAnimatedObjectsSounds();
  }
  // Calls of the host's method for sound 160 (the level's other arm sounds 150).
  int Calls(const std::string& name) {
    int n = 0;
    for (const kvtest::SoundCall& c : host.Of(name)) n += c.sound == kSound;
    return n;
  }
  // The last volume set for sound 160.
  float Volume() {
    float v = -1.0f;
    for (const kvtest::SoundCall& c : host.Of("setVolume"))
      if (c.sound == kSound) v = c.value;
    return v;
  }
  static constexpr int kSound = 160;
  kvtest::SoundHostFake host;
  StaticSceneObject* arm = nullptr;
  Vector3d at;
};

TEST_F(SceneObjectSounds, PlaysWithinRangeAtVolumeZeroOnItsEdgeAndStopsBeyond) {
  StepAt(10000.0f);
  EXPECT_EQ(scene->m_objectSoundPlaying[kSound], 1);
  EXPECT_FLOAT_EQ(scene->m_objectSoundDistance[kSound], 10000.0f);
  ASSERT_GE(Calls("setVolume"), 1) << host.Names();
  EXPECT_FLOAT_EQ(Volume(), 0.0f);
  StepAt(5000.0f);
  EXPECT_GT(Volume(), 0.0f);
  const int started = Calls("playSound");
  StepAt(10001.0f);
  EXPECT_EQ(scene->m_objectSoundPlaying[kSound], 0);
  EXPECT_EQ(Calls("stopSound"), 1) << host.Names();
  // Beyond the range again: nothing more is stopped or started.
  host.Clear();
  StepAt(20000.0f);
  EXPECT_EQ(Calls("stopSound"), 0);
  EXPECT_EQ(Calls("playSound"), 0);
  EXPECT_EQ(started, 1);
}

TEST_F(SceneObjectSounds, AnObjectAtTheOriginAndASoundOutsideThePackAreSkipped) {
  // At the origin, with the camera on it: skipped.
  arm->SetTranslation(0.0f, 0.0f, 0.0f);
  g_pLib3D->m_camera->setPos(0.0f, 0.0f, 0.0f, IPARAM::kImmediate, 0);
  g_pLib3D->m_camera->update();
  scene->UpdateAnimatedObjectsSounds();
  EXPECT_EQ(scene->m_objectSoundPlaying[kSound], 0);
  EXPECT_GT(scene->m_objectSoundDistance[kSound], 1e6f);
  // Back in place, naming sound 200: nothing changes, nothing is read past the tables.
  arm->SetTranslation(at.x, at.y, at.z);
  arm->m_attributes.m_sounds[0] = 200;
  host.Clear();
  StepAt(100.0f);
  EXPECT_EQ(Calls("playSound"), 0);
  EXPECT_EQ(scene->m_objectSoundPlaying[kSound], 0);
  arm->m_attributes.m_sounds[0] = kSound;
}

}  // namespace

// The periphery on a demo race frame: the minimap in both styles, the nitro stripes at
// level 3 and the intro cut-scene's first frames under its fade; and the intro played from
// sub-file 13, the countdown and a police car's siren, as a race would run them.
#include <gtest/gtest.h>

#include <android/log.h>

#include <cstdio>

#include "DemoRaceFixture.h"
#include "Random.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CMiniMap.h"
#include "Scene/CarSceneObject.h"
#include "Scripting/CGameResource.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "support/LogCapture.h"
#include "support/SoundHostFake.h"

namespace {

using kvtest::PixelAt;

class PeripheryPixels : public kvtest::DemoLevelTest {
 protected:
  void SetUp() override {
    kvtest::DemoLevelTest::SetUp();
    if (HasFatalFailure()) return;
    player = PlaceCar(0, 6);
    PlaceCar(1, 10, 150);
    PlaceCar(2, 14, -200);
    PlaceCar(3, 2, 100);
    scene->SetCarList(4, 0);
    scene->m_racerCount = 4;
  }
  // The fade as the race frame draws it: black at the fade's level, then one step on.
  void DrawFade() {
    g_pLib3D->setColor(static_cast<unsigned>(static_cast<int>(scene->m_fadeAlpha) & 0xFF) << 24);
    g_pLib3D->fillRect(0, 0, 854, 480);
    if (scene->m_fadeSteps > 0) {
      scene->m_fadeAlpha += scene->m_fadeStep;
      --scene->m_fadeSteps;
    }
  }
  CCar* player = nullptr;
};

// Mostly the colours of the style-2 box: the white road and the dark box.
int CountIn(const std::vector<uint8_t>& screen, int x0, int y0, int x1, int y1, uint32_t rgba) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += PixelAt(screen, x, y) == rgba;
  return n;
}

TEST_F(PeripheryPixels, TheMinimapInBothStylesOverARaceFrame) {
  CCar* list[4] = {scene->m_cars[0], scene->m_cars[1], scene->m_cars[2], scene->m_cars[3]};
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    DrawLevelBehind(*player);
    g_pLib3D->Begin2DRendering();
    CMiniMap::m_MinimapStyle = style;
    scene->m_miniMap->Render(player, list, 4);
    g_pLib3D->End2DRendering();
    g_pLib3D->EndRendering();
    const std::vector<uint8_t> screen = kvtest::ReadScreen();
    kvtest::SaveScreen(style == 1 ? "minimap_style1" : "minimap_style2");
    if (style == 1) {
      // The picture's frame and road light up its corner; the screen's middle is the race.
      EXPECT_GT(CountIn(screen, 5, 155, 120, 230, PixelAt(screen, 6, 156)), 20);
      EXPECT_NE(PixelAt(screen, 6, 156), PixelAt(screen, 427, 300));
    } else {
      // The road in white inside the box (a few pixels wide at 320 units a pixel), nothing
      // of the map outside it.
      EXPECT_GT(CountIn(screen, 16, 146, 114, 244, 0xFFFFFFFFu), 50);
      EXPECT_EQ(CountIn(screen, 0, 250, 14, 260, 0xFFFFFFFFu), 0);
    }
  }
}

TEST_F(PeripheryPixels, TheSpeedStripesAtNitroLevelThree) {
  player->m_nitroLevel = 3;
  player->m_maxSpeed = 200 * 160 / (25 * 9);  // 200 km/h, at full speed
  player->m_driveSpeed = static_cast<float>(player->m_maxSpeed);
  scene->InitSpeedEffectStrips();
  // The stripes' places come from the general stream: a seed that spreads them out to the
  // screen's edges, whatever the loading drew before.
  setRand(125);
  for (int i = 0; i < 4; ++i) scene->UpdateHighSpeedEffect();
  ASSERT_GT(scene->m_activeStripes, 4);
  DrawLevelBehind(*player);
  g_pLib3D->Begin2DRendering();
  Sprite* stripe = CSingleton<SpriteManager>::GetInstance()->GetSprite(6, 0);
  ASSERT_NE(stripe, nullptr);
  // As the interface draws them: module 0 of sprite 6 onto each stripe's quad, opaque at
  // level 3.
  for (int i = 0; i < Scene::kSpeedStripes; ++i) {
    if (scene->m_stripeProgress[i] == -2) continue;
    short* quad = scene->GetBoostStripeCoords(i, scene->m_stripeProgress[i], 10);
    stripe->PaintModuleSkewed(0, quad, 0);
  }
  g_pLib3D->End2DRendering();
  g_pLib3D->EndRendering();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("speed_stripes_nitro3");
  // Pale streaks somewhere around the centre, none at its very middle.
  int pale = 0;
  for (int y = 0; y < 480; y += 2)
    for (int x = 0; x < 854; x += 2) {
      const uint32_t p = PixelAt(screen, x, y);
      pale += (p >> 24) > 0xC0 && ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xD0;
    }
  EXPECT_GT(pale, 30);
}

TEST_F(PeripheryPixels, TheIntrosFirstFramesUnderItsFade) {
  WAYPOINT spawn = {};
  spawn.id = 1;
  player->m_startWaypoint = &spawn;
  // On the grid, where the intro's car track ends (the camera looks at the player's car).
  player->m_pos = scene->m_map->m_roadData.GetSection(0).m_points[4];
  CarSceneObject object(0, 0);
  scene->m_racerObjects[0] = &object;
  ASSERT_EQ(scene->LoadCamAnim(1), 1);
  scene->PlayCamAnim(1, 0);
  ASSERT_NE(scene->m_cutscene, nullptr);
  ASSERT_EQ(scene->m_cutscene->m_frameCount, 100);
  EXPECT_EQ(scene->m_cutscene->Car(1), &object);
  uint32_t centre[3] = {};
  int shot = 0;
  for (int frame = 0; frame <= 12; ++frame) {
    // The scene's camera driver: the race camera advances the cut-scene a step and the
    // render camera is put where the cut-scene's camera track says.
    scene->UpdateCamera(false);
    ASSERT_TRUE(scene->m_camera->m_animating);
    g_pLib3D->m_camera->update();
    kvtest::DrawDemoLevelFromCamera(scene);
    g_pLib3D->Begin2DRendering();
    DrawFade();
    g_pLib3D->End2DRendering();
    g_pLib3D->EndRendering();
    if (frame != 0 && frame != 6 && frame != 12) continue;
    const std::vector<uint8_t> screen = kvtest::ReadScreen();
    kvtest::SaveScreen("intro_cutscene_frame" + std::to_string(frame));
    centre[shot++] = PixelAt(screen, 427, 400);
  }
  // Black under the full fade, then the road shows through more and more.
  EXPECT_EQ(centre[0] >> 8, 0u) << std::hex << centre[0];
  auto brightness = [](uint32_t p) { return (p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF); };
  EXPECT_GT(brightness(centre[1]), brightness(centre[0]));
  EXPECT_GT(brightness(centre[2]), brightness(centre[1]));
  EXPECT_TRUE(object.m_cutsceneHeadLights) << "the intro switches the car's lights on";
  scene->m_racerObjects[0] = nullptr;
}

// The intro from sub-file 13 to its end, then the countdown and the race with a police
// car closing in: what a player would hear, and the log a race writes.
TEST_F(PeripheryPixels, InProcessDemoIntroCountdownAndSiren) {
  kvtest::SoundHostFake host;
  kvtest::LogCapture log;
  game->m_soundManager = new SoundManager;
  game->m_soundManager->Package_Register(0);
  game->m_soundManager->init();
  WAYPOINT spawn = {};
  spawn.id = 1;
  player->m_startWaypoint = &spawn;
  CarSceneObject object(0, 0);
  scene->m_racerObjects[0] = &object;
  CCar* cop = PlaceCar(8, 40);
  cop->m_isPolice = true;
  scene->SetCarList(4, 1);

  scene->LoadCamAnim(1);
  scene->PlayCamAnim(1, 0);
  int steps = 0;
  // The scene's camera driver each step: the race camera plays the cut-scene a frame a
  // step, then resets it, the scene forgets it and the intro ends.
  while (scene->m_cutscene && steps < 200) {
    scene->UpdateCamera(false);
    ++steps;
  }
  EXPECT_EQ(scene->m_cutscene, nullptr);
  EXPECT_EQ(steps, 100);
  scene->UpdateCamera(false);  // the last frame still placed the camera; now the race's view
  EXPECT_FALSE(scene->m_camera->m_animating);
  EXPECT_EQ(log.Count("Cutscene", ": action "), 5);
  EXPECT_FALSE(object.m_cutsceneHeadLights) << "the reset puts the lights out";

  for (int phase : {0, 1, 2, 3, 4, 6}) {
    scene->m_startPhase = phase;
    scene->m_startPhasePlayed = false;
    for (int i = 0; i < 12; ++i) scene->UpdateStartRaceSounds();
    __android_log_print(ANDROID_LOG_INFO, "Demo", "countdown phase %d", phase);
  }
  // The police car closes in from 40 sections back to the player's bumper.
  int firstHeard = -1;
  for (int step = 0; step < 60; ++step) {
    cop->m_pos = player->m_pos + (cop->m_pos - player->m_pos) * 9 / 10;
    scene->UpdateCopsSound(0);
    if (scene->m_sirenPlaying && firstHeard < 0) {
      firstHeard = step;
      __android_log_print(ANDROID_LOG_INFO, "Demo", "siren heard at step %d, %d units away", step,
                          (cop->m_pos - player->m_pos).Length());
    }
  }
  for (int id : {180, 179, 178, 181, 138}) {
    int started = 0;
    for (const kvtest::SoundCall& c : host.Of("playSound")) started += c.sound == id;
    EXPECT_EQ(started, 1) << id;
  }
  EXPECT_GT(firstHeard, 0);
  for (const kvtest::LogLine& line : log.Lines())
    if (line.tag == "Cutscene" || line.tag == "Demo") printf("%s: %s\n", line.tag.c_str(), line.text.c_str());
  printf("sounds: %s\n", host.Names().c_str());
  scene->m_racerObjects[0] = nullptr;
  delete game->m_soundManager;
  game->m_soundManager = nullptr;
}

}  // namespace

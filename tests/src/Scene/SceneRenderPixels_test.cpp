// The race frame in process on the demo content, drawn by the in-race state as the host
// draws it: scene 1 with its grid of seven opponents and their drawable cars, the countdown
// and a few seconds of racing behind the player's car (screenshot race_frame.png: sky,
// road, the cars tinted by the lightmap with their shadows, the opponents' badges, the
// interface); scene 3, whose start-up script brings rain, at full strength (race_rain.png:
// streaks, screen drops, the fog at 80, 80, 80); the replay's mark (race_replay_mark.png).
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstdio>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Lib3D.h"
#include "Scene/CWeatherManager.h"
#include "Scene/CarSceneObject.h"
#include "SpriteManager.h"
#include "app.h"
#include "platform/Platform.h"
#include "src/Scene/GridDemoFixture.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedDriver.h"

namespace {

class RacePictures : public kvtest::GridDemoTest {
 protected:
  void TearDown() override {
    CSingleton<CGameSettings>::GetInstance()->SetControlMode(1);
    if (seenBefore >= 0) CSingleton<CGameSettings>::GetInstance()->m_tutorialCount = seenBefore;
    GridDemoTest::TearDown();
  }
  // Scene n with its grid, the cars' drawable objects and the race's textures and fonts,
  // under the in-race state.
  void Race(int sceneNumber) {
    CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
    profile->SetControlMode(2);
    seenBefore = profile->m_tutorialCount;
    for (int id = 3137; id <= 3171; id += 2) profile->markTutorialAsSeen(id);
    game->m_opponentCount = 7;
    grid = kvtest::LoadDemoLevel(game, 33, nullptr, true, sceneNumber);
    ASSERT_NE(grid, nullptr);
    scene = grid;
    ASSERT_TRUE(kvtest::LoadInterfaceSprites());
    for (int n = 0; n < Scene::kCarLoadSteps; ++n) ASSERT_EQ(grid->Scene::LoadCars(n), 0) << n;
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    for (int s : {3, 9, 45}) sprites->SetSpriteNeeded(s, true, 0);
    for (int f : {10, 13, 66, 67}) sprites->SetSpriteNeeded(game->GetLanguageFontIndex(f), true, 0);
    ASSERT_EQ(sprites->Package_RefreshSprites(0, true), 0);
    ASSERT_TRUE(kvtest::FinishDemoLevel(game));
    game->m_raceType = 1;
    game->m_lapCount = 3;
    grid->m_trafficEnabled = 0;
    run = new GS_Run(false);
    game->PushState(run);
    ASSERT_EQ(game->CurrentState(), run);
    grid->m_camera->SkipIntro();
    player = grid->GetPlayerCar();
    ASSERT_NE(player, nullptr);
  }
  // Frames of the Game (33 ms each, the race's steps inside them) with the player's car
  // driven along the road once the race runs, for `seconds`.
  void Drive(float seconds) {
    GamePadManager* pads = GamePadManager::GetInstance();
    const RoadStruct& road = grid->m_map->m_roadData;
    for (int i = 0; i < static_cast<int>(seconds * 1000 / 33) && game->CurrentState() == run; ++i) {
      unsigned want = 0;
      if (grid->m_startPhase == 6) {
        const int input = kvtest::ScriptedInput(*player, road, 5);
        want = (input & 3) | ((input & 4) ? 8u : 0u);
      }
      pads->m_pad->KeyboardKeyReleased(0xF & ~want);
      pads->m_pad->KeyboardKeyPressed(want);
      demo.Frame();
    }
  }
  // The last frame the Game drew, saved.
  std::string Shot(const std::string& name) { return kvtest::SaveScreen(name); }
  GS_Run* run = nullptr;
  CCar* player = nullptr;
  int seenBefore = -1;
};

TEST_F(RacePictures, ARaceFrameBehindThePlayersCar) {
  kvtest::LogCapture log;
  Race(1);
  if (HasFatalFailure()) return;
  // The countdown, then six seconds of racing.
  Drive(3.2f + 4 + 6);
  EXPECT_EQ(grid->m_startPhase, 6);
  EXPECT_GT(player->m_speed, 50);
  printf("%s\n", Shot("race_frame").c_str());
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  // Sky above (blue over red), the road below it darker.
  const uint32_t sky = kvtest::PixelAt(screen, 427, 60);
  EXPECT_GT(sky >> 8 & 0xFF, sky >> 24 & 0xFF);
  int opponentsShown = 0;
  for (int i = 1; i < grid->m_carList.Count(); ++i)
    if (grid->ShowsRankBadge(i)) ++opponentsShown;
  printf("%d opponents in view with their badges, player rank %d, speed %d\n", opponentsShown, player->m_rank,
         player->m_speed);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(log.Errors(), 0);
}

TEST_F(RacePictures, TheRainLevelAtFullStrength) {
  kvtest::LogCapture log;
  Race(3);
  if (HasFatalFailure()) return;
  CWeatherManager* w = grid->m_weather;
  ASSERT_TRUE(w->IsActive());
  Drive(290 * 0.04f + 0.5f);
  EXPECT_EQ(w->m_intensity, 275);
  EXPECT_EQ(w->m_activeDrops, 500);
  EXPECT_TRUE(grid->IsRainActiveOnLevel());
  printf("%s\n", Shot("race_rain").c_str());
  GLfloat c[4] = {};
  glGetFloatv(GL_FOG_COLOR, c);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], 80.0f / 255, 1e-4f);
  EXPECT_EQ(grid->m_carLightFlags, 0x8000);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(RacePictures, TheReplaysMark) {
  Race(1);
  if (HasFatalFailure()) return;
  Drive(3.2f + 4 + 1);
  game->m_isReplay = 1;
  g_pLib3D->BeginRendering();
  run->Render();
  g_pLib3D->EndRendering();
  printf("%s\n", Shot("race_replay_mark").c_str());
  game->m_isReplay = 0;
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  // The mark's red letters at the top left.
  int red = 0;
  for (int y = 5; y < 30; ++y)
    for (int x = 4; x < 120; ++x) {
      const uint32_t p = kvtest::PixelAt(screen, x, y);
      if ((p >> 24) > 180 && ((p >> 16) & 0xFF) < 90) ++red;
    }
  EXPECT_GT(red, 20);
}

}  // namespace

// The race loading screen and the resume screen as drawn on the demo content: the caption
// of scene and race type, the hint box, the bar sliding in from the left, and the resume's
// text and bar over the loading background.
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/GS_Error.h"
#include "GameStates/StartUp_States.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "Sound/SoundManager.h"
#include "app.h"
#include "support/TestDirs.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/ScreenColours.h"
#include "support/LogCapture.h"

namespace {

using kvtest::Orange;
using kvtest::WhiteIn;

class RaceLoadingPixels : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartGame());
    game = demo.game();
    // The fonts the front end leaves loaded when it starts a race.
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    for (int font : {13, 66, 67}) sprites->SetSpriteNeeded(game->GetLanguageFontIndex(font), true, 0);
    sprites->Refresh_GeneralPackage(true);
  }
  void TearDown() override {
    mbOGLLostContext = 0;
    kvtest::GLTest::TearDown();
  }
  Sprite* Sheet() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0); }
  int BarWidth() {
    int w = 0, h = 0;
    Sheet()->ComputeFrameSize(3, &w, &h);
    return w;
  }

  kvtest::DemoGame demo;
  Game* game = nullptr;
};

TEST_F(RaceLoadingPixels, CaptionHintBoxAndBarSlidingIn) {
  game->m_sceneNumber = 2;
  game->m_raceType = 3;
  game->m_careerRace = 0;
  auto* loader = new GS_LoadGame(0);
  loader->SetGame(game);
  game->PushState(loader);
  for (int i = 0; i < 20; ++i) demo.Frame();
  ASSERT_EQ(game->CurrentState(), loader);
  ASSERT_NE(Sheet(), nullptr);
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("race_loading_step20");
  // The caption: scene name and race type from (20, 20), white on the background.
  EXPECT_GT(WhiteIn(s, 18, 18, 420, 50), 80);
  EXPECT_EQ(WhiteIn(s, 0, 0, 854, 16), 0);
  // The hint's text inside the box.
  int boxW = 0, boxH = 0;
  Sheet()->ComputeFrameSize(4, &boxW, &boxH);
  const int boxX = (854 - boxW) / 2;
  EXPECT_GT(WhiteIn(s, boxX + 20, 112, boxX + boxW - 20, 110 + boxH - 2), 150);
  // The bar after 20 updates: count 20, total 122, fill w x 21 / 122, slid in from x = 854 / 4.
  const int x = 854 / 4, fill = BarWidth() * 21 / 122;
  EXPECT_EQ(loader->ProgressMax(), fill);
  EXPECT_TRUE(Orange(kvtest::PixelAt(s, x + fill - 3, kLOAD_BAR_Y + 6))) << std::hex << kvtest::PixelAt(s, x + fill - 3, kLOAD_BAR_Y + 6);
  EXPECT_FALSE(Orange(kvtest::PixelAt(s, x + fill + 4, kLOAD_BAR_Y + 6)));
  EXPECT_FALSE(Orange(kvtest::PixelAt(s, x - 4, kLOAD_BAR_Y + 6)));
  // The loading text below the bar.
  EXPECT_GT(WhiteIn(s, 300, 450, 554, 475), 20);

  // A scene number outside the scene table names nothing.
  game->m_sceneNumber = 99;
  demo.Frame();
  s = kvtest::ReadScreen();
  EXPECT_EQ(WhiteIn(s, 18, 18, 420, 50), 0);
}

TEST_F(RaceLoadingPixels, ResumeScreenWithItsTextAndBar) {
  auto* below = new GS_LoadGame(0);
  below->SetGame(game);
  game->PushState(below);
  for (int i = 0; i < 18; ++i) demo.Frame();
  mbOGLLostContext = 1;
  game->Resume();
  ASSERT_TRUE(game->CurrentState()->isKindOf(STATE_RESUME_MANAGER));
  auto* resume = static_cast<GS_ResumeManager*>(game->CurrentState());
  demo.Frame();  // step 0: its sheet and font
  demo.Frame();
  demo.Frame();
  ASSERT_NE(Sheet(), nullptr);
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("resume_step3");
  ASSERT_GT(resume->FinalStep(), 4);
  // Drawn after the third update: step 3, fill w x 4 / final.
  const int x = 854 / 4, fill = BarWidth() * 4 / resume->FinalStep();
  EXPECT_EQ(resume->ProgressMax(), fill);
  if (fill > 6) {
    EXPECT_TRUE(Orange(kvtest::PixelAt(s, x + fill - 3, kResumeBarY + 6)));
  }
  EXPECT_FALSE(Orange(kvtest::PixelAt(s, x + fill + 4, kResumeBarY + 6)));
  EXPECT_GT(WhiteIn(s, 300, 450, 554, 475), 20) << "string 140 and its dots";
  EXPECT_EQ(WhiteIn(s, 18, 18, 420, 50), 0) << "no caption over the resume";
  // Finished, the loading below starts again.
  int frames = 0;
  while (game->CurrentState() != below && frames++ < 2000) demo.Frame();
  EXPECT_EQ(game->CurrentState(), below);
  EXPECT_LE(below->Step(), 2);
  EXPECT_EQ(mbOGLLostContext.load(), 0);
}

// The first-start loader created again under a resume keeps its one sound manager and the
// profile's tables it allocated, and still ends on the title screen.
TEST_F(RaceLoadingPixels, AResumeOverTheFirstStartLoaderKeepsItsSoundManagerAndProfile) {
  const std::string data = kvtest::MakeTempDir("kvresume");
  platform_SetDataDir(data.c_str());
  auto* loader = new GS_LoadMainMenu(true);
  loader->SetGame(game);
  game->PushState(loader);
  for (int i = 0; i < 13; ++i) demo.Frame();
  ASSERT_EQ(loader->Step(), 13);
  SoundManager* sound = game->m_soundManager;
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  unsigned char* cars = profile->m_ownedCars;
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(cars, nullptr);
  mbOGLLostContext = 1;
  game->Resume();
  int frames = 0;
  while (game->CurrentState() != loader && frames++ < 2000) demo.Frame();
  ASSERT_EQ(game->CurrentState(), loader);
  EXPECT_EQ(loader->Step(), 0);
  while (game->CurrentState() == loader && frames++ < 2000) demo.Frame();
  EXPECT_EQ(game->m_soundManager, sound);
  EXPECT_EQ(profile->m_ownedCars, cars);
  ASSERT_NE(game->CurrentState(), nullptr);
  EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_SPLASH));
  kvtest::EngineGlobals::ResetProfile();
}

// A race on the demo content: the sprite and font steps run on the real package, the
// scene loads its scripts and level, its cars at steps 35-54 (every racer and police car
// drawn by its own object) and runs its start-up script at step 55; with nothing refused
// the loader goes on to the textures.
TEST_F(RaceLoadingPixels, ADemoRaceLoadsItsCarsAndGoesOnToTheTextures) {
  kvtest::LogCapture log;
  auto* loader = new GS_LoadGame(0);
  loader->SetGame(game);
  game->PushState(loader);
  int frames = 0;
  while (game->CurrentState() == loader && loader->Step() <= 56 && frames++ < 400) demo.Frame();
  EXPECT_GT(loader->Step(), 56);
  EXPECT_EQ(game->CurrentState(), loader);
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  for (int sprite : {2, 3, 6, 9, 45, 50, 57, 61, 64, 71, 77})
    EXPECT_NE(sprites->GetSprite(sprite, 0), nullptr) << "sprite " << sprite;
  EXPECT_EQ(log.Errors(), 0);
  Scene* scene = game->m_scene;
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->m_carLoadSteps, 19);
  for (int n = 0; n < Scene::kRacerSlots; ++n) EXPECT_NE(scene->m_racerObjects[n], nullptr) << "racer " << n;
  EXPECT_EQ(scene->m_carObjectList.Count(), scene->m_racerCount + Scene::kPoliceSlots);
  EXPECT_GE(log.Count("Script", "script 0 command"), 1) << "the start-up script ran at step 55";
}

}  // namespace

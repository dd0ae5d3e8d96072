// The facilities nothing calls: the string getters, the start-up routine, the debug
// displays and the bloom effect.
#include "Game_Debug.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Scene/Scene.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/PixelRows.h"
#include "support/LogCapture.h"

namespace {

// A fatal failure in SetUp makes gtest skip the test body, so a game that failed to start never
// reaches a test as a null pointer. The tests work on the Game that the demo hands out and reach
// the sprites through the singleton.
class DebugTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
  }
  SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

  kvtest::DemoGame demo;
  Game* game = nullptr;
};

TEST_F(DebugTest, StringGettersGiveTheTextAndItsLength) {
  ASSERT_EQ(game->InitStrings(), 0);
  // Starting at -1 shows that the getter wrote the length. Index -1 gives a null text and must
  // also bring the length down to 0, not leave the 6 of the call before.
  int length = -1;
  const unsigned short* yes = GetStringFromGame(14, length);
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(yes[0], 'Y');
  GetStringFromGame(1155, length);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(GetStringFromGame(-1, length), nullptr);
  EXPECT_EQ(length, 0);
  // Two different starting values, so equal lengths afterwards mean both calls wrote theirs.
  // Message 2 must be the very same pointer as string 1497, not a copy of the text.
  int a = -1, b = -2;
  EXPECT_EQ(GetTwitterMessage(2, a), GetStringFromGame(1497, b));
  EXPECT_EQ(a, b);
}

TEST_F(DebugTest, StartupRoutineLoadsInOrderAndSetsItsFlag) {
  // A global flag, cleared first so that a value left by an earlier run cannot pass for this one's
  // result.
  bStartupLoadFinished = false;
  EXPECT_EQ(StartupLoadRoutine(), 0);
  EXPECT_TRUE(bStartupLoadFinished);
  EXPECT_EQ(game->m_initGameSteps, 9) << "the game's tables after the strings";
  for (int n : {28, 59, 65, 41}) EXPECT_NE(Sprites()->GetSprite(n, 0), nullptr) << n;
}

TEST_F(DebugTest, StartupRoutineStopsWithoutItsFlagWhenTheStringsFail) {
  delete game->m_stringManager;
  game->m_stringManager = nullptr;
  bStartupLoadFinished = false;
  // The return value is 0 here as it is on success, so the flag is what tells the two apart.
  // Sprite 28 not being wanted and the step count of 0 show that the later stages did not start.
  EXPECT_EQ(StartupLoadRoutine(), 0);
  EXPECT_FALSE(bStartupLoadFinished);
  EXPECT_FALSE(Sprites()->GetSpriteNeeded(28, 0));
  EXPECT_EQ(game->m_initGameSteps, 0);
}

TEST_F(DebugTest, DebugInfoLoadsItsFontAndKeepsTwentyFiveFrameRates) {
  Game::s_fps_index = 0;
  EXPECT_EQ(Sprites()->GetSprite(13, 0), nullptr);
  // The rates go round a ring of 25. Calls 0 to 24 store 100 to 124, then 125 and 126 overwrite
  // slots 0 and 1, slot 2 still holds 102, and the index ends at 27 - 25 = 2.
  for (int i = 0; i < 27; ++i) {
    game->m_fps = 100 + i;
    game->DbgPrintInfo();
  }
  EXPECT_NE(Sprites()->GetSprite(13, 0), nullptr);
  EXPECT_EQ(Game::s_fps_index, 2);
  EXPECT_EQ(Game::s_fps[0], 125);
  EXPECT_EQ(Game::s_fps[1], 126);
  EXPECT_EQ(Game::s_fps[2], 102);
  EXPECT_EQ(game->m_dbgSection, 0) << "no race";
  game->m_scene = new Scene;
  game->DbgPrintInfo();
  EXPECT_EQ(game->m_dbgDistance, 0.0f) << "no player car";
  delete game->m_scene;
  game->m_scene = nullptr;
}

// Draws whatever the test sets up, inside the game's frame.
class DrawState : public gxGameState {
 public:
  // A plain function pointer takes only lambdas without captures, which is why the game is handed
  // to the callback as an argument.
  explicit DrawState(void (*draw)(Game*)) : m_draw(draw) {}
  void Update() override {}
  void Render() override { m_draw(m_game); }

 private:
  void (*m_draw)(Game*);
};

TEST_F(DebugTest, SuspensionLinesOnlyDuringARace) {
  // The font has to be marked as needed before the refresh loads it; the drawing callback does not
  // load it itself.
  Sprites()->SetSpriteNeeded(13, true, 0);
  Sprites()->Refresh_GeneralPackage(true);
  // The opaque black fill comes first, so a light pixel found later must come from the suspension
  // lines.
  game->PushState(new DrawState([](Game* g) {
    g_pLib3D->setColor(0xFF000000);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    g->DrawDebugSuspensions();
  }));
  demo.Frame();
  EXPECT_EQ(kvtest::LightRows(kvtest::ReadScreen(), 170, 800, 70, 180, 160), 0);
  game->m_scene = new Scene;
  demo.Frame();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("debug_suspensions");
  for (int y : {80, 100, 120, 140, 160}) EXPECT_GT(kvtest::LightRows(s, 170, 800, y, y + 14, 160), 4) << y;
  EXPECT_EQ(kvtest::LightRows(s, 0, 165, 0, 480, 160), 0);
  delete game->m_scene;
  game->m_scene = nullptr;
}

TEST_F(DebugTest, BloomTextureIsClampedAndTrilinear) {
  game->CreateBloomTexture();
  ASSERT_NE(game->m_bloomTexture, 0u);
  glBindTexture(GL_TEXTURE_2D, game->m_bloomTexture);
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
  EXPECT_EQ(v, GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
  EXPECT_EQ(v, GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR_MIPMAP_LINEAR);
  // The texture was bound with a direct GL call behind the drawing layer's back, so its remembered
  // state is dropped before it draws again.
  g_pLib3D->InvaliadateRenderState();
  GLuint name = game->m_bloomTexture;
  glDeleteTextures(1, &name);
}

TEST_F(DebugTest, BloomStretchesTheLowerLeftOfTheFrameOverTheScreen) {
  game->CreateBloomTexture();
  // Black with a white band over the left 256 pixels: the copy's left half.
  game->PushState(new DrawState([](Game* g) {
    g_pLib3D->setColor(0xFF000000);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    g_pLib3D->setColor(0xFFFFFFFF);
    g_pLib3D->fillRect(0, 0, 256, OS_SCREEN_H);
    g->ApplyBloomEffect();
  }));
  demo.Frame();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("bloom_stretched");
  for (int y : {100, 240, 400}) {
    // 256 white pixels in a copy 512 wide become 256 * 854 / 512 = 427 on the screen. Columns 300
    // and 410 are lit only if the stretch happened, and 410 and 445 keep clear of the filtered
    // edge.
    EXPECT_GT(kvtest::PixelAt(s, 300, y) >> 24, 200u) << "the band widened from 256 to 427 pixels, y " << y;
    EXPECT_GT(kvtest::PixelAt(s, 410, y) >> 24, 200u) << y;
    EXPECT_LT(kvtest::PixelAt(s, 445, y) >> 24, 50u) << y;
    EXPECT_LT(kvtest::PixelAt(s, 700, y) >> 24, 50u) << y;
  }
  g_pLib3D->InvaliadateRenderState();
  GLuint name = game->m_bloomTexture;
  glDeleteTextures(1, &name);
}

}  // namespace

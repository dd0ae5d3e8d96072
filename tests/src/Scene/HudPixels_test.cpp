// Screenshots of the race interface over the demo level from the road's start: the HUD
// (stars, rank, lap, speedometer and needle, nitro bar, a police arrow, an event box with its
// money, the road outline's minimap), the countdown's "3" and the end-of-race trophy.
#include "HudFixture.h"
#include "Scene/CMiniMap.h"

namespace {

using kvtest::HudTest;

constexpr int W = 854, H = 480;

class HudPixels : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The level replaces the fixture's bare scene (and its car).
    game->m_scene = nullptr;
    delete scene;
    level = new kvtest::HudScene;
    ASSERT_NE(kvtest::LoadDemoLevel(game, 33, level), nullptr);
    ASSERT_TRUE(kvtest::FinishDemoLevel(game));
    hud = SpriteNo(3);  // the loading made the race's sprites anew
    ASSERT_NE(hud, nullptr);
    scene = level;
    car = kvtest::PutRacingPlayer(level);
    level->ResetRaceDisplayState();
    for (int& s : level->m_stripeProgress) s = -2;
    kvtest::LookAlongTheRoad(level);
  }
  // The level, then the interface drawn by `draw`, saved under the name.
  template <class F>
  std::vector<uint8_t> Shot(const char* name, F draw) {
    Frame(draw, level);
    std::vector<uint8_t> screen = kvtest::ReadScreen();
    kvtest::SaveScreen(name);
    return screen;
  }
  static int R(uint32_t p) { return p >> 24; }
  static int G(uint32_t p) { return (p >> 16) & 255; }
  static int B(uint32_t p) { return (p >> 8) & 255; }

  kvtest::HudScene* level = nullptr;
};

TEST_F(HudPixels, TheInterfaceOverTheDemoRace) {
  CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 100000;  // completion past level 2: stars
  // With the road outline's minimap.
  kvtest::PutPoliceBehind(level, *car);
  const int style = CMiniMap::m_MinimapStyle;
  CMiniMap::m_MinimapStyle = CMiniMap::STYLE_ROAD;
  game->m_eventMessagePhase = 1;
  game->m_eventMessageFrame = 0;
  game->m_eventMessageType = 9;
  game->m_eventMessageValue = 1000;
  std::vector<uint8_t> screen;
  for (int f = 0; f < 20; ++f) screen = Shot("hud_race", [this] { level->RenderInterface(); });
  // A gold star in the first of the five places, the blue nitro bar, the orange box edge.
  const int sx = W - 325 + hud->GetFrameModuleX(47, 1) + 15, sy = 8 + hud->GetFrameModuleY(47, 1) + 16;
  const uint32_t star = kvtest::PixelAt(screen, sx, sy), bar = kvtest::PixelAt(screen, W - 80, 117),
                 edge = kvtest::PixelAt(screen, W - 100, 150);
  EXPECT_GT(R(star), 200) << std::hex << star;
  EXPECT_GT(G(star), 150);
  EXPECT_LT(B(star), 100);
  EXPECT_GT(B(bar), 150) << std::hex << bar;
  EXPECT_LT(R(bar), 120);
  EXPECT_GT(R(edge), 200) << std::hex << edge;
  EXPECT_LT(B(edge), 60);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(47), 0, 29), "2");
  EXPECT_EQ(kvtest::PaintsOf(spy, SpriteNo(50)).size(), 2u) << "the arrow and its dot";
  // The minimap's box with the player's dot at its centre.
  const uint32_t dot = kvtest::PixelAt(screen, 15 + 50, 145 + 75);
  EXPECT_GT(G(dot), 150) << std::hex << dot;
  EXPECT_LT(R(dot), 100);
  CMiniMap::m_MinimapStyle = style;
}

TEST_F(HudPixels, TheCountdownsThree) {
  level->m_startPhase = 2;
  level->m_lastTickTime = GetCurrentTimeMiliseconds() - 150;
  const std::vector<uint8_t> screen = Shot("hud_countdown", [this] { level->RenderRaceStart(); });
  const uint32_t middle = kvtest::PixelAt(screen, W / 2 - 20, H / 2 - 40);
  int orange = 0;
  for (int y = H / 2 - 60; y < H / 2 + 60; y += 4)
    for (int x = W / 2 - 50; x < W / 2 + 50; x += 4) {
      const uint32_t p = kvtest::PixelAt(screen, x, y);
      orange += R(p) > 200 && G(p) > 100 && G(p) < 180 && B(p) < 60;
    }
  EXPECT_GT(orange, 40) << std::hex << middle;
}

TEST_F(HudPixels, TheTrophyOfAWonRace) {
  level->m_won = true;
  level->m_raceOver = 1;
  car->m_rank = 1;
  std::vector<uint8_t> screen;
  for (int f = 0; f < 16; ++f) screen = Shot("hud_trophy", [this] { level->RenderRaceEnd(); });
  const uint32_t cup = kvtest::PixelAt(screen, 427, 150);
  EXPECT_GT(R(cup), 200) << std::hex << cup;
  EXPECT_GT(G(cup), 150);
  EXPECT_LT(B(cup), 120);
  EXPECT_EQ(kvtest::FramePaints(spy, SpriteNo(77), 0, 0, 0), 1) << "the words of first place";
}

TEST_F(HudPixels, AnEventBoxWithItsMoney) {
  game->m_eventMessageType = 13;
  game->m_eventMessageValue = 300;
  int phase = 0, frame = 0;
  std::vector<uint8_t> screen;
  for (int f = 0; f < 8; ++f)
    screen = Shot("hud_event_box", [&] { level->RenderMessageInterface(false, phase, frame, game->m_eventMessageValue); });
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(13)), "300");
  const uint32_t edge = kvtest::PixelAt(screen, W - 11, 170);
  EXPECT_GT(R(edge), 200) << std::hex << edge;
}

}  // namespace

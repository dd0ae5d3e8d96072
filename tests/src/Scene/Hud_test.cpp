// The in-race HUD on the demo content's sheets, read back from the quads it drew.
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CGameSettings.h"
#include "GameStates/gxGameState.h"
#include "HudFixture.h"
#include "Lib3D/UnicodeUtils.h"
#include "Scene/CarSceneObject.h"

namespace {

using kvtest::HudTest;

// Checks each part of the in-race interface by setting fields on the fixture's car, scene and
// game, drawing a frame and then searching the recorded quads. Text and icons are found by their
// sheet plus a position or band of the screen, so moving a HUD element breaks tests even when it
// still looks right. The smoothed speed, the nitro bar, the rank flash and the scrolling title
// carry over from one frame to the next. The number and order of `Hud()` calls before an
// expectation are therefore part of each case.
constexpr int W = 854;

class HudDrawing : public HudTest {
 protected:
  // The colour of the rank's digits in the last frame (0xRRGGBB), -1 when not drawn.
  int RankColour() {
    // Sheet 47 draws the lap number and the reverse sign too, so the sheet alone does not identify
    // the rank. The `y0 < 30` bound leaves out the lap, which sits in the band from 30 to 60.
    Sprite* digits = FontNo(47);
    for (const kvtest::SpritePaint& p : kvtest::PaintsOf(spy, digits))
      if (p.quad.y0 < 30 && p.quad.x1 <= 101) return p.quad.r << 16 | p.quad.g << 8 | p.quad.b;
    return -1;
  }
};

TEST_F(HudDrawing, TheRankFlashesGreenOnAGainRedOnALossButNotOnTheFirstChange) {
  Hud();
  EXPECT_EQ(RankColour(), 0xFFFFFF) << "the first change after the start does not flash";
  // The car starts third, so 2 is a gain here and the later 4 is a loss.
  car->m_rank = 2;
  int coloured = 0, firstPlain = -1;
  for (int f = 0; f < 40; ++f) {
    Hud();
    const int c = RankColour();
    if (c == Scene::kRankGainColor) {
      ++coloured;
      // The coloured frames are 0-4, 10-14 and 20-24, which makes the 15 counted below. Running on
      // to frame 40 proves the flashing stops, since a fourth burst at 30-34 would raise the
      // count.
      EXPECT_LT(f % 10, 5) << f;
    } else if (firstPlain < 0) {
      firstPlain = f;
    }
    EXPECT_TRUE(c == Scene::kRankGainColor || c == 0xFFFFFF) << std::hex << c;
  }
  EXPECT_EQ(coloured, 15) << "5 frames on, 5 off, for 30 frames";
  EXPECT_EQ(firstPlain, 5);
  car->m_rank = 4;
  Hud();
  EXPECT_EQ(RankColour(), Scene::kRankLossColor);
}

TEST_F(HudDrawing, StarsShowTheCrimeLevelUpToFive) {
  game->m_raceType = 8;
  car->m_crimeLevel = 7;
  Hud();
  EXPECT_EQ(Frames(3, 47, W - 325, 8), 1);
  // Each frame-module record takes six entries and the first is the module number, so this finds
  // the star's module through the first record of frame 32. Crime level 7 must still give five of
  // them.
  EXPECT_EQ(kvtest::ModulePaints(spy, hud, hud->_fmodules[6 * hud->_frames_startfm[32]]).size(), 5u);
  // Below completion level 3 outside race type 8: no stars.
  game->m_raceType = 1;
  Hud();
  EXPECT_EQ(Frames(3, 47, W - 325, 8), 0);
}

TEST_F(HudDrawing, WithoutOpponentsThereIsNoPositionButTheLap) {
  game->m_opponentCount = 0;
  car->m_lapsDone = 1;
  Hud();
  // The icons are placed relative to module 2 of frame 8, so the expected places are read from the
  // sheet and follow it if the art moves.
  const int icon = hud->GetFrameModuleX(8, 2), iconY = hud->GetFrameModuleY(8, 2);
  EXPECT_EQ(Frames(3, 29, icon + 56, iconY + 11), 0);
  EXPECT_EQ(Frames(3, 28, icon + 56, iconY + 42), 1);
  // The HUD shows the lap being driven, one more than the laps done. The field size likewise
  // counts the player, so 5 opponents give "/6" below.
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(47), 30, 60), "2");
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(47), 0, 29), "");
  game->m_opponentCount = 5;
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(47), 0, 29), "3");
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(49), 0, 29), "/6");
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(49), 30, 80), "/3");
}

TEST_F(HudDrawing, ANitroGainFlashesTwoEvenFramesAndTheBarGrowsWithAFlicker) {
  car->m_nitro = 20;
  Hud();
  car->m_nitro = 80;
  int flashes = 0, flickered = 0;
  for (int f = 0; f < 8; ++f) {
    // The counter is read before drawing because the flash and the flicker both depend on the
    // value the frame was drawn with.
    const int c = game->m_frameCount;
    Hud();
    const int flash = Frames(3, 62, W - 88, 110);
    if (flash) {
      EXPECT_EQ(c % 2, 0) << "on even frames only";
    }
    flashes += flash;
    const auto bar = kvtest::ModulePaints(spy, hud, hud->_fmodules[6 * hud->_frames_startfm[63]]);
    ASSERT_EQ(bar.size(), 1u);
    if (bar[0].a != 255) {
      // Over four frames t runs 15, 14, 13, 14, giving alphas 15, 31, 47, 31. An alpha of 255
      // means the bar is not growing in that frame, so it is not counted.
      const int t = (c % 4 < 2) ? (15 - c % 2) : (13 + c % 2);
      EXPECT_EQ(bar[0].a, 255 - 16 * t);
      ++flickered;
    }
  }
  EXPECT_EQ(flashes, 2);
  EXPECT_GT(flickered, 2) << "the bar grows over several frames";
  // Spending nitro shrinks it without a flash; a car without nitro has an empty bar.
  car->m_nitro = 10;
  for (int f = 0; f < 4; ++f) {
    Hud();
    EXPECT_EQ(Frames(3, 62, W - 88, 110), 0);
  }
  car->m_nitroCapacity = 0;
  for (int f = 0; f < 60; ++f) Hud();
  EXPECT_EQ(scene->m_nitroBarState, 0);
}

TEST_F(HudDrawing, APoliceCarFarAwayOrOnScreenGetsNoArrow) {
  CCar* cop = new CCar(Scene::kRacerSlots);
  cop->m_isPolice = true;
  scene->m_cars[Scene::kRacerSlots] = cop;
  Sprite* arrows = SpriteNo(50);
  struct Case {
    int dz;
    bool onScreen;
    size_t paints;
  };
  for (const Case c : {Case{38400, false, 0}, Case{-8000, true, 0}, Case{-8000, false, 2}, Case{8000, false, 2}}) {
    cop->m_pos = Vector4s(car->m_pos.x, car->m_pos.y, car->m_pos.z + c.dz);
    CarSceneObject shown(0, 0);
    shown.m_visible = c.onScreen ? 1 : 0;
    scene->m_policeObjects[0] = &shown;
    Hud();
    EXPECT_EQ(kvtest::PaintsOf(spy, arrows).size(), c.paints) << c.dz << " " << c.onScreen;
    // `shown` lives only for this iteration, so the scene's pointer to it has to be cleared before
    // the next one.
    scene->m_policeObjects[0] = nullptr;
  }
  // Out of play, or in a race without police: none.
  cop->m_flags |= CarFlag::kDisabled;
  Hud();
  EXPECT_TRUE(kvtest::PaintsOf(spy, arrows).empty());
  // Puts the car back in play, so that only `m_noPolice` can be what hides the arrow.
  cop->m_flags = 0;
  game->m_noPolice = 1;
  Hud();
  EXPECT_TRUE(kvtest::PaintsOf(spy, arrows).empty());
}

// The music box's screen slides rectangle 10 in.
class MusicBoxState : public gxGameState {
 public:
  MusicBoxState() { AddRectangle(10, 200, 0, 100, 40); }
  int isKindOf(int) override { return 0; }
  void Update() override {}
};

TEST_F(HudDrawing, TheMusicBoxTitleScrollsOnlyWhenWiderThan160Pixels) {
  Hud();
  EXPECT_TRUE(kvtest::PaintsOf(spy, FontNo(67)).empty()) << "no music box on the stack";
  game->PushState(new MusicBoxState);
  Hud();
  EXPECT_EQ(scene->m_musicBoxState, -2);
  EXPECT_FALSE(kvtest::PaintsOf(spy, FontNo(67)).empty());
  int w = 0;
  FontNo(67)->GetStringSize("Super melodie de ascultat cand te plimbi cu masinuta !!!", &w, nullptr);
  int lowest = 0, frames = 1;
  while (scene->m_musicBoxState != 0 && frames < 1000) {
    // Taken before each draw, so after the loop it holds the last offset before the title jumped
    // back to 0. The limit of 1000 frames ends the loop if it never does.
    lowest = scene->m_musicBoxState;
    Hud();
    ++frames;
  }
  EXPECT_LT(lowest, -80 - w + 2) << "back to 0 once below -80 - width";
  EXPECT_GE(lowest, -80 - w - 1);
  // A narrow font: the title fits and stays.
  FontNo(67)->SetModuleSpacing(-40);
  FontNo(67)->GetStringSize("Super melodie de ascultat cand te plimbi cu masinuta !!!", &w, nullptr);
  ASSERT_LE(w, 160);
  for (int f = 0; f < 3; ++f) Hud();
  EXPECT_EQ(scene->m_musicBoxState, 0);
  FontNo(67)->SetModuleSpacing(0);
  game->PopState(false);
}

TEST_F(HudDrawing, TheRaceTypesCounters) {
  SceneInfo* record = game->GetScene(game->m_sceneNumber);
  ASSERT_NE(record, nullptr);
  // The limit in seconds for race type 9; type 7 takes its target from `objectives[4]` instead.
  // The time shown is what remains: 60 s less 61.52 s is -1.52 s, hence "-00:01.5".
  record->objectives[2] = 60;
  game->m_raceType = 9;
  // 61,500 ms lies between two steps: 1,538 steps are 61,520 ms.
  car->m_raceTime.SetFramesFromMilliSeconds(61520);
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10), 100, 135), "-00:01.5");
  car->m_raceTime.SetFramesFromMilliSeconds(1500);
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10), 100, 135), "00:58.5") << "a blank draws nothing";
  game->m_raceType = 7;
  car->m_takedowns = 2;
  record->objectives[4] = 5;
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10), 100, 135), "2/5");
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10), 70, 99), "TAKEDOWNS");
  game->m_raceType = 3;
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10), 70, 135), "");
}

TEST_F(HudDrawing, TheLightningFadesByItsCounter) {
  scene->m_thunderStep = 8;
  // The values are transparencies, and -1 means no tiles at all. Counter 4, with 80, is the
  // strongest flash at alpha 175.
  const int expected[9] = {-1, -1, 200, 100, 80, 100, 150, 100, 200};  // counters 8 down to 0
  for (int i = 0; i < 9; ++i) {
    Frame([this] { scene->RenderThunderEffect(); });
    const auto tiles = kvtest::PaintsOf(spy, hud);
    if (expected[i] < 0) {
      EXPECT_TRUE(tiles.empty()) << i;
      continue;
    }
    ASSERT_EQ(tiles.size(), 28u) << i;
    EXPECT_EQ(tiles[0].quad.a, 255 - expected[i]) << "counter " << 8 - i;
  }
  EXPECT_EQ(scene->m_thunderStep, -1);
  // One more draw after the end shows that the counter rests at -1 and does not run on below it.
  Frame([this] { scene->RenderThunderEffect(); });
  EXPECT_EQ(scene->m_thunderStep, -1);
}

TEST_F(HudDrawing, SpeedStripesFadeByTheNitroLevel) {
  scene->InitSpeedEffectStrips();
  scene->m_stripeProgress[3] = 7;
  const int16_t* corners = scene->GetBoostStripeCoords(3, 7, 10);
  Sprite* stripe = SpriteNo(6);
  // Pairs of nitro level and transparency. Level 0 still issues its quad, but with alpha 0, so the
  // count stays at one for all four.
  for (const auto& [level, t] : {std::pair{1, 120}, std::pair{2, 45}, std::pair{3, 0}, std::pair{0, 255}}) {
    car->m_nitroLevel = level;
    Frame([this] { scene->RenderHighSpeedEffect(); });
    const auto quads = kvtest::PaintsOf(spy, stripe);
    ASSERT_EQ(quads.size(), 1u) << level;
    EXPECT_EQ(quads[0].quad.a, 255 - t) << level;
    EXPECT_EQ(quads[0].quad.x0, std::min({corners[0], corners[2], corners[4], corners[6]})) << "on the stripe's quad";
  }
  game->m_slowMotionDivisor = 2;
  Frame([this] { scene->RenderHighSpeedEffect(); });
  EXPECT_TRUE(kvtest::PaintsOf(spy, stripe).empty());
}

TEST_F(HudDrawing, TheSpeedometerSmoothsItsDigitsAndKeepsTheTopSpeed) {
  CSingleton<CGameSettings>::GetInstance()->SetUserMetrics(0);
  car->m_speed = 100;
  for (int f = 0; f < 60; ++f) Hud();
  // 100 x 1.3 = 130 units a step: 130 x 225 / 160 = 182 km/h once settled.
  EXPECT_EQ(car->m_hudSpeed, 121);
  // The smoothed value stands at 121 after 60 frames, not at 130, and 121 x 225 / 160 = 170.2
  // gives the 170 shown.
  EXPECT_EQ(Game::GetSpeedDemonCrtValue(), 170);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(60), 30, 50), "170");
  EXPECT_EQ(Frames(3, 30, W - 146 + hud->GetFrameModuleX(9, 3), hud->GetFrameModuleY(9, 3) + 5), 1) << "km/h";
  car->m_flags |= CarFlag::kReversing;
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(47), 60, 100), ":");
}

TEST_F(HudDrawing, NothingWithoutTheInterfaceSwitchOrDuringACameraAnimation) {
  scene->m_camera->m_animating = true;
  Hud();
  EXPECT_TRUE(spy.Quads().empty());
  scene->m_camera->m_animating = false;
  // The same scene drawn again without the animation proves that the empty frame above came from
  // the camera and not from the set-up.
  Hud();
  EXPECT_FALSE(spy.Quads().empty());
}

TEST_F(HudDrawing, TheUncalledRankListAndPlayerQuitLine) {
  // The racers a place ahead of and behind the player, every 500 updates for 150.
  static const unsigned short kMia[] = {'M', 'I', 'A', 0}, kLeo[] = {'L', 'E', 'O', 0};
  CCar* ahead = new CCar(1);
  ahead->m_rank = 2;
  ahead->m_driverName = kMia;
  CCar* behind = new CCar(2);
  behind->m_rank = 4;
  behind->m_driverName = kLeo;
  scene->m_cars[1] = ahead;
  scene->m_cars[2] = behind;
  Sprite* font = FontNo(13);
  // Steps 149 and 150 sit on either side of the switch-off, and 500 starts the next period. The
  // racer ahead is looked for in the upper band and the one behind in the lower.
  for (const auto& [step, shown] : {std::pair{0, true}, std::pair{149, true}, std::pair{150, false}, std::pair{500, true}}) {
    game->m_stepCount = step;
    Frame([this] { scene->DrawIngameRankList(); });
    EXPECT_EQ(kvtest::TextDrawn(spy, font, 0, 20).find("2.MIA") != std::string::npos, shown) << step;
    EXPECT_EQ(kvtest::TextDrawn(spy, font, 21, 40).find("4.LEO") != std::string::npos, shown) << step;
  }
  // The quit line: the name before its text while the counter runs down.
  const char* name = "ANA";
  for (int i = 0; name[i]; ++i) scene->m_playerQuitName[i] = static_cast<unsigned short>(name[i]);
  // Each draw takes one off, so 2 gives exactly two frames with the line and the third draws
  // nothing.
  scene->m_playerQuit = 2;
  for (int f = 0; f < 2; ++f) {
    Frame([this] { scene->DrawIngamePlayerQuit(); });
    EXPECT_EQ(kvtest::TextDrawn(spy, font).rfind("ANA", 0), 0u) << f;
  }
  EXPECT_EQ(scene->m_playerQuit, 0);
  Frame([this] { scene->DrawIngamePlayerQuit(); });
  EXPECT_TRUE(kvtest::PaintsOf(spy, font).empty());
}

}  // namespace

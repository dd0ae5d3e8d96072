// The race's messages and overlays on the demo content's sheets: the message boxes, the
// point messages' drift texts, the zone message, the script message, the countdown and the
// end-of-race trophy.
#include <platform/Platform.h>

#include <string>

#include "HudFixture.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"

namespace {

using kvtest::HudTest;

// The 2D screen size in pixels from which the expected places are worked out, such as a centre of
// x 427.
constexpr int W = 854, H = 480;

// The string with this id as plain chars for comparing: a unit of 128 or more becomes one '?', and
// a missing string gives an empty result.
std::string Utf8(int id) {
  std::string s;
  for (const unsigned short* t = GetStringShort(id); t && *t; ++t) s += *t < 128 ? static_cast<char>(*t) : '?';
  return s;
}
// Expected texts go through this because the text read back from the drawn quads has no spaces.
std::string WithoutSpaces(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

class HudMessages : public HudTest {
 protected:
  // Draws one frame of the message box. The phase (0 appear, 1 hold, 2 leave, -1 ended) and the
  // frame counter are the caller's, so repeated calls play the animation on; 1234 is the money
  // shown in the hold.
  void Box(int& phase, int& frame, bool drift = false) {
    Frame([&] { scene->RenderMessageInterface(drift, phase, frame, 1234); });
  }
  // The frame of sprite 61 the last frame painted (-1 none).
  int BoxFrame() const {
    // A frame is recognised by its first module: _frames_startfm gives the frame's first entry in
    // _fmodules, whose entries are 6 values long with the module first. If frames share that
    // module, the lowest one is returned.
    Sprite* boxes = SpriteNo(61);
    for (int f = 0; f < boxes->GetNumFrames(); ++f)
      for (const kvtest::SpritePaint& p : kvtest::PaintsOf(spy, boxes))
        if (p.module == boxes->_fmodules[6 * boxes->_frames_startfm[f]]) return f;
    return -1;
  }
};

// Plays one box through all its phases. The type set below is 14, so the drawn text must be string
// 1509, as in the first lookup.
TEST_F(HudMessages, TheEventBoxShowsItsEventsTextAndHoldsWithItsMoney) {
  EXPECT_EQ(Scene::GetEventMessageString(14), 1509);
  EXPECT_EQ(Scene::GetEventMessageString(5), 1620);
  EXPECT_EQ(Scene::GetEventMessageString(31), 1620);
  EXPECT_EQ(Scene::GetEventMessageString(16), 1503);
  EXPECT_EQ(Scene::GetEventMessageString(19), 1516);
  EXPECT_EQ(Scene::GetEventMessageString(29), 1530);
  EXPECT_EQ(Scene::GetEventMessageString(30), 1531);
  game->m_eventMessageType = 14;
  int phase = 0, frame = 0;
  Box(phase, frame);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)), WithoutSpaces(Utf8(1509)));
  // The appear animation's five frames, then the hold with the money.
  for (int i = 0; i < 4; ++i) Box(phase, frame);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(frame, 0);
  Box(phase, frame);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(13)), "1234");
  EXPECT_EQ(Frames(3, 60, W - 10, 182), 1);
  // Far more frames than the appear animation's five, to show that the phase does not run out by
  // itself.
  for (int i = 0; i < 40; ++i) Box(phase, frame);
  EXPECT_EQ(phase, 1) << "the hold lasts until somebody ends it";
  // The hold is ended from outside by setting the phase; the counter goes back to 0 so that the
  // leave animation plays its five frames from the start.
  phase = 2;
  frame = 0;
  for (int i = 0; i < 5; ++i) Box(phase, frame);
  EXPECT_EQ(phase, -1);
  Box(phase, frame);
  EXPECT_TRUE(spy.Quads().empty());
  // Race type 12 and a race without the player's car show none.
  phase = 0;
  // The phase was put back to 0 first, so the empty screen comes from the race type and not from
  // an ended box. SetUp sets type 1 again for the next test.
  game->m_raceType = 12;
  Box(phase, frame);
  EXPECT_TRUE(spy.Quads().empty());
}

TEST_F(HudMessages, TheNarrowestBoxTheTextFitsAndTheWidestForATextWiderThanAll) {
  int phase = 1, frame = 0;
  Box(phase, frame, true);
  EXPECT_EQ(BoxFrame(), 0) << "DRIFT fits the first box";
  // Wider letter spacing makes the same word too wide for the smaller boxes without needing
  // another text.
  FontNo(10)->SetModuleSpacing(60);
  phase = 1;
  frame = 0;
  Box(phase, frame, true);
  EXPECT_EQ(BoxFrame(), 4) << "the box of animation a + 12";
  FontNo(10)->SetModuleSpacing(0);
  // A counter already past its box's frames (a box of fewer frames took over) ends the phase.
  phase = 0;
  // Frame 9 is past the end of a five-frame animation, so the very next draw must move on to the
  // hold with the counter at 0.
  frame = 9;
  Box(phase, frame, true);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(frame, 0);
}

// Each text slides in from the right during counters 0 to 4, rests with its right edge 6 pixels
// from the screen's edge, and slides out from 26 to 30. The offset goes in fifths of the text's
// width: a text 100 wide is 20 off at counters 4 and 26, and 100 off at 0 and 30.
TEST_F(HudMessages, DriftTextsSlideInHoldAndSlideOutInTwoRows) {
  PointSystem* points = game->m_pointSystem;
  ASSERT_NE(points, nullptr);
  points->RefreshFont();  // made before the sprites were loaded
  points->ClearEvents();
  points->ManageEvent(PointSystem::EVENT_DRIFT_MEDIUM, *car, 1);
  points->ManageEvent(PointSystem::EVENT_DRIFT_LONG, *car, 1);
  Sprite* font = FontNo(10);
  int w4 = 0, w5 = 0;
  font->GetStringSize(PointSystem::k_ActionMessages[4].text, &w4, nullptr);
  font->GetStringSize(PointSystem::k_ActionMessages[5].text, &w5, nullptr);
  struct Case {
    int counter, offset4;
  };
  for (const Case c : {Case{0, w4}, Case{4, w4 / 5}, Case{5, 0}, Case{25, 0}, Case{26, w4 / 5}, Case{30, w4}}) {
    // Drawing advances the counter, so every case sets it afresh. The two events are neighbours in
    // a ring of 50, hence the wrap of the second index.
    points->m_ring[points->m_readIndex].counter = c.counter;
    points->m_ring[(points->m_readIndex + 1) % 50].counter = 3;
    Frame([&] { points->DrawPointMessage(); });
    const kvtest::DrawnQuad row0 = kvtest::ExtentOf(spy, font);
    // Starting values that any glyph replaces. A row with no glyphs keeps its right edge at -1 and
    // fails the checks below.
    int right0 = -1, right1 = -1, top0 = 1000, top1 = 1000;
    for (const kvtest::SpritePaint& p : kvtest::PaintsOf(spy, font)) {
      // The first row starts from y 140 and the second from 160, so a glyph's top edge against 155
      // tells the rows apart.
      const bool first = p.quad.y0 < 155;
      int& right = first ? right0 : right1;
      int& top = first ? top0 : top1;
      right = std::max(right, p.quad.x1);
      top = std::min(top, p.quad.y0);
    }
    (void)row0;
    EXPECT_NEAR(right0, W - 6 + c.offset4, 3) << "counter " << c.counter;
    // At counter 3 two of the five slide-in steps are left, so the row is still 2/5 of its width
    // off to the right.
    EXPECT_NEAR(right1, W - 6 + w5 * 2 / 5, 3) << "the second row at counter 3";
    EXPECT_GE(top0, 140);
    EXPECT_GE(top1, 160);
    EXPECT_EQ(points->m_ring[points->m_readIndex].counter, c.counter + 1);
  }
}

TEST_F(HudMessages, TheZoneMessageHoldsThreeSecondsAfterItsAppearAnimationAndLeavesWithoutItsText) {
  // Points into the scene, so the writes below start the message directly: text 1527, appear
  // animation 0, and a frame of -1 that the first update turns into 0.
  int* z = scene->m_zoneMessage;
  z[Scene::ZONE_VALUE] = 1527;
  z[Scene::ZONE_ANIM] = 0;
  z[Scene::ZONE_FRAME] = -1;
  z[Scene::ZONE_PHASE] = 0;
  int steps = 0;
  // The limit on steps only keeps a phase that never ends from hanging the test.
  while (z[Scene::ZONE_PHASE] == 0 && steps < 100) {
    platform_AdvanceClockBy(40);
    scene->Zone_Message_Update();
    ++steps;
  }
  EXPECT_EQ(steps, 5) << "from frame -1 through the appear animation's four frames";
  const int started = z[Scene::ZONE_START];
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(13)), WithoutSpaces(Utf8(1527)));
  int now = started;
  // The hold is timed by the clock, not by updates. At 40 ms a step, 3000 ms is exactly 75 steps,
  // which lets the check below ask for equality.
  while (z[Scene::ZONE_PHASE] == 1 && now - started < 10000) {
    platform_AdvanceClockBy(40);
    now += 40;
    scene->Zone_Message_Update();
  }
  EXPECT_EQ(now - started, 3000);
  // The text is dropped as the leave animation, number 2, begins, so the interface draws no words
  // while the box goes away in four more updates.
  EXPECT_EQ(z[Scene::ZONE_VALUE], -1);
  EXPECT_EQ(z[Scene::ZONE_ANIM], 2);
  Hud();
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(13)), "");
  for (int i = 0; i < 4; ++i) scene->Zone_Message_Update();
  EXPECT_EQ(z[Scene::ZONE_PHASE], -1);
  // An animation without frames ends its phase at once.
  z[Scene::ZONE_PHASE] = 0;
  z[Scene::ZONE_ANIM] = 9;
  z[Scene::ZONE_FRAME] = 0;
  scene->Zone_Message_Update();
  EXPECT_EQ(z[Scene::ZONE_PHASE], 1);
}

TEST_F(HudMessages, AScriptMessageOfNoLifetimeShowsUntilDisabledAndABadFrameIsRefused) {
  // Made before the bad call, so that its assert is caught and counted.
  kvtest::LogCapture log;
  scene->Message_Set(7, 29, 0);
  int h = 0;
  hud->ComputeFrameSize(29, nullptr, &h);
  for (int f = 0; f < 3; ++f) {
    scene->Message_Update();  // no lifetime: the steps do not end it
    Frame([this] { scene->Message_Render(); });
    EXPECT_EQ(Frames(3, 29, W / 2, H / 2 - 70 - h / 2), 1);
  }
  // The frame count is one past the last valid frame. The call must log one assert and leave the
  // earlier message, frame 29, in place.
  scene->Message_Set(0, hud->GetNumFrames(), 9);
  EXPECT_EQ(log.Count("ASSERT", "Message_Set"), 1);
  EXPECT_EQ(scene->m_messageFrame, 29);
  EXPECT_EQ(scene->m_messageSteps, 0);
  scene->Message_Disable();
  Frame([this] { scene->Message_Render(); });
  EXPECT_TRUE(spy.Quads().empty());
  // No frame: active, nothing to show.
  scene->Message_Set(0, -1, 5);
  EXPECT_TRUE(scene->m_messageShown);
  Frame([this] { scene->Message_Render(); });
  EXPECT_TRUE(spy.Quads().empty());
}

// The number's scale is 1 - ms / 1000 and its transparency 255 * ms / 1000, rounded down: at 500
// ms it has half its size and alpha 255 - 127 = 128. It shrinks about the screen's centre, and at
// 1000 ms one quad of no size is still painted.
TEST_F(HudMessages, TheCountdownShrinksAndFadesOverOneSecond) {
  Sprite* numbers = SpriteNo(64);
  const int w = numbers->getModuleW(3), h = numbers->getModuleH(3);
  scene->m_startPhase = 2;
  struct Case {
    int ms;
    float scale;
    int transparency;
  };
  for (const Case c : {Case{0, 1.0f, 0}, Case{500, 0.5f, 127}, Case{1000, 0.0f, 255}}) {
    // Moving the phase's start back in time stands for c.ms having passed, without touching the
    // clock.
    scene->m_lastTickTime = GetCurrentTimeMiliseconds() - c.ms;
    Frame([this] { scene->RenderRaceStart(); });
    const auto quads = kvtest::ModulePaints(spy, numbers, 3);
    ASSERT_EQ(quads.size(), 1u) << c.ms;
    // Quad corners are whole pixels, so the sizes and centres are allowed 1.5 pixels of rounding.
    EXPECT_NEAR(quads[0].x1 - quads[0].x0, w * c.scale, 1.5) << c.ms;
    EXPECT_NEAR(quads[0].y1 - quads[0].y0, h * c.scale, 1.5) << c.ms;
    EXPECT_NEAR((quads[0].x0 + quads[0].x1) / 2.0, W / 2.0, 1.5);
    EXPECT_EQ(quads[0].a, 255 - c.transparency) << c.ms;
  }
  scene->m_startPhase = 6;
  scene->m_lastTickTime = GetCurrentTimeMiliseconds();
  Frame([this] { scene->RenderRaceStart(); });
  EXPECT_EQ(kvtest::ModulePaints(spy, numbers, 6).size(), 1u) << "go";
  scene->m_startPhase = 1;
  Frame([this] { scene->RenderRaceStart(); });
  EXPECT_TRUE(spy.Quads().empty());
}

// The outcome picks the trophy's animation: 3 for a lost race, 2 for third place and 4 for race
// type 12. The state is reset between the outcomes so that each starts its display anew.
TEST_F(HudMessages, TheTrophyByPlaceAndTheReasonOfALostRace) {
  Sprite* trophy = SpriteNo(71);
  Sprite* words = SpriteNo(77);
  scene->m_raceOver = 1;
  const char* reason = "THE POLICE CAUGHT YOU";
  // Copies no terminator, so the text ends where the buffer already holds zero.
  for (int i = 0; reason[i]; ++i) scene->m_resultText[i] = static_cast<unsigned short>(reason[i]);
  // Lost: animation 3 at x 374, then its words; the reason from y 25.
  Frame([this] { scene->RenderRaceEnd(); });
  EXPECT_EQ(Sprite::GetCurrentAnimation(0), 3);
  EXPECT_EQ(Frames(71, trophy->GetAFrameFrame(3, 0), 374, 0), 1);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)), "THEPOLICECAUGHTYOU");
  EXPECT_GE(kvtest::ExtentOf(spy, FontNo(10)).y0, 25);
  EXPECT_LT(kvtest::ExtentOf(spy, FontNo(10)).y0, 60);
  EXPECT_EQ(Frames(77, 3, 374, 0), 0) << "the words wait for the animation";
  // Enough frames for the trophy's animation to finish, after which the words appear.
  for (int f = 0; f < 20; ++f) Frame([this] { scene->RenderRaceEnd(); });
  EXPECT_EQ(Frames(77, 3, 374, 0), 1);
  // Third place in a won race.
  scene->m_won = true;
  car->m_rank = 3;
  scene->ResetRaceDisplayState();
  Frame([this] { scene->RenderRaceEnd(); });
  EXPECT_EQ(Sprite::GetCurrentAnimation(0), 2);
  EXPECT_EQ(Frames(71, trophy->GetAFrameFrame(2, 0), 0, 0), 1);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)), "") << "no reason for a won race";
  // Race type 12: the clock and the race time at y 250.
  game->m_raceType = 12;
  // 83040 ms is 1 minute 23.04 seconds. Only "01:23." is compared below, so the digits of the
  // fraction are left unchecked.
  car->m_raceTime.SetFramesFromMilliSeconds(83040);
  scene->ResetRaceDisplayState();
  Frame([this] { scene->RenderRaceEnd(); });
  EXPECT_EQ(Sprite::GetCurrentAnimation(0), 4);
  const kvtest::DrawnQuad time = kvtest::ExtentOf(spy, FontNo(10));
  EXPECT_NEAR((time.y0 + time.y1) / 2.0, 250, 4);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)).substr(0, 6), "01:23.");
  (void)words;
  // Only while the race waits after the finish.
  scene->m_raceOver = 3;
  Frame([this] { scene->RenderRaceEnd(); });
  EXPECT_TRUE(spy.Quads().empty());
}

TEST_F(HudMessages, TheSkillTextFadesOutAndADriftStartsTheDriftBox) {
  const char* text = "TOP SPEED +500";
  for (int i = 0; text[i]; ++i) scene->m_skillMessageText[i] = static_cast<unsigned short>(text[i]);
  // The timer loses 1 a frame, and the alpha is 255 - (50 - timer) * 255 / 50, so the first frame
  // is opaque.
  scene->m_skillMessageTimer = 50;
  Frame([this] { scene->RenderSkillPointsMessages(); });
  auto paints = kvtest::PaintsOf(spy, FontNo(10));
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints[0].quad.a, 255);
  // With the first frame this makes 25 drawn, the last of them at timer 26: 24 * 255 / 50 is 122,
  // which leaves alpha 133. The 25 frames after that bring the timer to 0.
  for (int i = 0; i < 24; ++i) Frame([this] { scene->RenderSkillPointsMessages(); });
  paints = kvtest::PaintsOf(spy, FontNo(10));
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints[0].quad.a, 255 - (50 - 26) * 255 / 50);
  for (int i = 0; i < 25; ++i) Frame([this] { scene->RenderSkillPointsMessages(); });
  EXPECT_EQ(scene->m_skillMessageTimer, 0);
  Frame([this] { scene->RenderSkillPointsMessages(); });
  EXPECT_TRUE(spy.Quads().empty());
  // The drift box starts only while the car drifts with points to show (the drifting bit,
  // not the human-driven one).
  EXPECT_EQ(game->m_skillMessagePhase, -1);
  // Points alone must not start the box; the phase stays -1 until the drifting flag is set as
  // well.
  car->DriftPoints() = 40;
  Frame([this] { scene->RenderSkillPointsMessages(); });
  EXPECT_EQ(game->m_skillMessagePhase, -1);
  car->m_flags |= CarFlag::kDrifting;
  Frame([this] { scene->RenderSkillPointsMessages(); });
  EXPECT_EQ(game->m_skillMessagePhase, 0);
}

// The takedown box shows string 1503, the text of event 16, centred 100 pixels above the middle of
// the screen; the caption's text is centred 17 pixels above the bottom edge, at y 463.
TEST_F(HudMessages, TheTakedownMessageAndTheCutSceneCaption) {
  Frame([this] { scene->RenderTakedownMessage(); });
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)), WithoutSpaces(Utf8(1503)));
  const kvtest::DrawnQuad box = kvtest::ExtentOf(spy, SpriteNo(61));
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, W / 2.0, 1.5);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, H / 2.0 - 100, 1.5);
  Frame([this] { scene->DrawGame_HUD_CutScene(0, 75, GetStringShort(76), false); });
  const kvtest::DrawnQuad caption = kvtest::ExtentOf(spy, FontNo(10));
  EXPECT_NEAR((caption.y0 + caption.y1) / 2.0, H - 17, 4);
  EXPECT_EQ(kvtest::TextDrawn(spy, FontNo(10)), WithoutSpaces(Utf8(76)));
}

}  // namespace

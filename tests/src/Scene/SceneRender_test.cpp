// The race frame on the demo level with a scene that notes its passes: the pass order as
// one sequence, the fog it leaves in the driver (linear without weather or a ramp; the full
// weather's colour and 11 times the density), the 2D branches (takedown view, race end,
// cut-scene caption, the racing interface and the replay's), the countdown up to 980 ms
// after the last phase change, no weather in a tunnel, and under the pause menu the weather
// drawn still and without its screen drops.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"
#include "app.h"
#include "src/Scene/DemoRaceFixture.h"

namespace {

using Log = std::vector<std::string>;

// Each override writes a note to the log in call order. World groups, cars, weather and the 2D
// interface then run the real Scene code, because the tests read the state it leaves or the passes
// it calls in turn; the others only note, so their drawing is skipped.
class PassScene : public kvtest::CarsDoubleScene {
 public:
  void RenderWorldGroup(int g, bool sort) override {
    Note("group " + std::to_string(g));
    Scene::RenderWorldGroup(g, sort);
  }
  void RenderTrails() override { Note("trails"); }
  void RenderCars(unsigned char u) override {
    Note("cars");
    Scene::RenderCars(u);
  }
  void RenderAnimatedObjects() override { Note("objects"); }
  void RenderCarRanks() override { Note("badges"); }
  void RenderPowerups() override { Note("power-ups"); }
  void RenderParticles() override { Note("particles"); }
  // The two notes tell a moving weather pass from a still one, and the base call lets the tests
  // read the drops and decals afterwards.
  void RenderWeather(bool animate) override {
    Note(animate ? "weather" : "weather still");
    Scene::RenderWeather(animate);
  }
  void RenderMeshParticles() override { Note("mesh particles"); }
  // The note must come before the base call: Frame(true) takes whatever follows "2D" as the
  // interface's own passes.
  void Render2DInterface() override {
    Note("2D");
    Scene::Render2DInterface();
  }
  void RenderTakedownMessage() override { Note("takedown"); }
  void RenderRaceEnd() override { Note("race end"); }
  void DrawGame_HUD_CutScene(int a, int b, const unsigned short* text, bool) override {
    Note("caption " + std::to_string(a) + "/" + std::to_string(b) + (text ? "" : " without text"));
  }
  void RenderHighSpeedEffect() override { Note("speed"); }
  void RenderInterface() override { Note("HUD"); }
  void Message_Render() override { Note("message"); }
  void RenderSkillPointsMessages() override { Note("skill"); }
  void RenderRaceStart() override { Note("countdown"); }
  void Note(const std::string& s) { log.push_back(s); }
  Log log;
};

// Stands on top of the race and answers only to STATE_INGAME_MENU, which is enough for the frame
// to count as paused.
class PauseMenu : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_INGAME_MENU; }
  void Update() override {}
};

class RaceFrame : public kvtest::DemoRaceTest {
 protected:
  void SetUp() override {
    DemoRaceTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be asked for here before the game is used.
    if (HasFatalFailure()) return;
    pass = new PassScene;
    scene = kvtest::LoadDemoLevel(game, 33, pass);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(kvtest::LoadInterfaceSprites());
    ASSERT_TRUE(kvtest::FinishDemoLevel(game));
    player = PlaceCar(0, 6);
    player->m_flags |= CarFlag::kHuman;
    scene->SetCarList(1, 0);
    scene->m_camera->m_view = 5;
    // Five seconds back lies well beyond the 980 ms in which the countdown is drawn, so the
    // default frame holds no "countdown" note.
    scene->m_lastTickTime = static_cast<int>(GetCurrentTimeMiliseconds()) - 5000;
    scene->m_slowMoCar = nullptr;
    kvtest::PlaceDemoCameras(scene, kvtest::DrawingPoint(player->m_pos, 300), kvtest::DrawingPoint(player->m_pos, 0));
  }
  // One frame; the notes of the 2D interface alone with only2D.
  Log Frame(bool only2D = false) {
    // Cleared for each frame, so the returned notes never mix with those of an earlier one.
    pass->log.clear();
    g_pLib3D->BeginRendering();
    scene->Render();
    g_pLib3D->EndRendering();
    if (!only2D) return pass->log;
    Log out;
    bool in = false;
    for (const std::string& s : pass->log) {
      // Tested before the flag is set, so "2D" itself is left out: "mesh particles", "2D",
      // "speed", "HUD" gives "speed", "HUD".
      if (in) out.push_back(s);
      in = in || s == "2D";
    }
    return out;
  }
  // Brings the rain to its full strength by updates alone, without drawing a frame, so the screen
  // drops have not yet faded when a test draws its first one.
  void FullRain() {
    scene->m_weather->SetWeatherType(1);
    scene->m_weather->Enable(9999999, 0);
    for (int i = 0; i < 275; ++i) scene->m_weather->Update();
  }
  PassScene* pass = nullptr;
  CCar* player = nullptr;
};

TEST_F(RaceFrame, PassesInTheirOrder) {
  FullRain();
  // The whole sequence is compared, so an added, missing or repeated pass fails as well as a
  // swapped one. The last four notes come from inside the "2D" pass.
  const Log expected = {"group 0", "group 1",   "group 2",   "group 3", "trails", "cars",
                        "objects", "badges",    "power-ups", "group 4", "particles", "weather",
                        "mesh particles", "2D", "speed", "HUD", "message", "skill"};
  EXPECT_EQ(Frame(), expected);
  // The frame leaves the full screen, scissoring off and the fog off.
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(RaceFrame, FogLinearWithoutWeatherAndDenserInTheWeathersColour) {
  GLfloat v[4] = {};
  // A grey away from the weather's 80 makes the three colours checked below distinct: 200 without
  // weather, 80 in full rain, 140 half way.
  scene->m_fogColor[0] = scene->m_fogColor[1] = scene->m_fogColor[2] = 200;
  Frame();
  glGetFloatv(GL_FOG_START, v);
  EXPECT_FLOAT_EQ(v[0], 14000.0f);
  glGetFloatv(GL_FOG_END, v);
  EXPECT_FLOAT_EQ(v[0], 19600.0f);
  glGetFloatv(GL_FOG_MODE, v);
  EXPECT_EQ(v[0], static_cast<GLfloat>(GL_LINEAR));
  glGetFloatv(GL_FOG_COLOR, v);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[c], 200.0f / 255, 1e-4f);
  // Linear fog uses only start and end, so the density has no effect here; it is read as the base
  // value that the rain and the ramp multiply.
  glGetFloatv(GL_FOG_DENSITY, v);
  EXPECT_FLOAT_EQ(v[0], 0.00001f);

  FullRain();
  Frame();
  glGetFloatv(GL_FOG_END, v);
  EXPECT_FLOAT_EQ(v[0], 19000.0f);
  glGetFloatv(GL_FOG_MODE, v);
  EXPECT_EQ(v[0], static_cast<GLfloat>(GL_EXP));
  glGetFloatv(GL_FOG_COLOR, v);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[c], 80.0f / 255, 1e-4f);
  glGetFloatv(GL_FOG_DENSITY, v);
  // 11 times the base of 0.00001. The values are so small that the tolerance has to be far tighter
  // than the one for colours.
  EXPECT_NEAR(v[0], 0.00011f, 1e-9f);

  // Half way through a scripted ramp (no weather): half way between the colours.
  scene->m_weather->Disable(0);
  // The ramp climbs one point an update, so 20 updates toward 40 give 50 percent. The colour is
  // then 200 + (80 - 200) / 2 = 140, and the density factor lies half way from 1 to 11, which is
  // 6.
  scene->StartFOG(40);
  for (int i = 0; i < 20; ++i) scene->UpdateFOG();
  Frame();
  glGetFloatv(GL_FOG_COLOR, v);
  EXPECT_NEAR(v[0], 140.0f / 255, 1e-4f);
  glGetFloatv(GL_FOG_DENSITY, v);
  EXPECT_NEAR(v[0], 0.00001f * 6, 1e-9f);
}

TEST_F(RaceFrame, TheInterfaceBranches) {
  CCar* other = PlaceCar(1, 10);
  // One change to the plain racing state and the notes expected after "2D".
  struct Case {
    const char* what;
    std::function<void()> set;
    Log drawn;
  };
  // The lambdas capture by reference and run one at a time in the loop below, not while the table
  // is built. The 980 and 981 ms cases pin the last millisecond of the countdown, so the clock
  // must read the same when the tick is set and when the frame is drawn.
  const Case cases[] = {
      {"racing", [] {}, {"speed", "HUD", "message", "skill"}},
      {"a takedown view of another car", [&] { scene->m_slowMoCar = other; }, {"takedown"}},
      {"a takedown view of the player's car", [&] { scene->m_slowMoCar = player; }, {}},
      {"the player's car finished", [&] { player->m_raceFinished = true; }, {"race end"}},
      {"finished in a replay", [&] { player->m_raceFinished = true, game->m_isReplay = 1; }, {}},
      {"finished and leaving", [&] { player->m_raceFinished = true, scene->m_raceOver = 3; }, {}},
      {"no player car", [&] { scene->m_cars[0] = nullptr; }, {"race end"}},
      {"in a cut-scene", [&] { player->m_flags |= 0x20000000u, player->m_bustSteps = 20; }, {"caption 55/75"}},
      {"a replay", [&] { game->m_isReplay = 1; }, {"speed", "message", "skill"}},
      {"the blinking mark", [&] { player->m_flags |= 0x20u; }, {"speed", "HUD", "skill"}},
      {"the intro", [&] { scene->m_camera->m_view = CGameCamera::kViewIntro; }, {"speed", "HUD", "skill"}},
      {"980 ms after the last tick",
       [&] { scene->m_lastTickTime = static_cast<int>(GetCurrentTimeMiliseconds()) - 980; },
       {"speed", "HUD", "message", "skill", "countdown"}},
      {"981 ms after it",
       [&] { scene->m_lastTickTime = static_cast<int>(GetCurrentTimeMiliseconds()) - 981; },
       {"speed", "HUD", "message", "skill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(Frame(true), c.drawn);
    // Back to racing.
    scene->m_slowMoCar = nullptr;
    // One case empties slot 0; the fixture's own pointer still holds the car and puts it back.
    scene->m_cars[0] = player;
    player->m_raceFinished = false;
    // Clears just the two bits the cases set, so the car keeps kHuman.
    player->m_flags &= ~(0x20000000u | 0x20u);
    game->m_isReplay = 0;
    scene->m_raceOver = 0;
    scene->m_camera->m_view = 5;
    scene->m_lastTickTime = static_cast<int>(GetCurrentTimeMiliseconds()) - 5000;
  }
}

TEST_F(RaceFrame, NoWeatherInATunnelAndUnderThePauseMenuNeitherMotionNorDrops) {
  FullRain();
  CWeatherManager* w = scene->m_weather;
  // Keeps the notes that begin with "weather", so both the moving and the still form are caught.
  auto weatherNotes = [&](const Log& log) {
    Log out;
    for (const std::string& s : log)
      if (s.rfind("weather", 0) == 0) out.push_back(s);
    return out;
  };
  // Draws the drops once, so the alpha read next comes from a fade already under way.
  Frame();
  // The screen drops fade 10 a frame while drawn.
  const int alpha = w->m_decals[0].alpha;
  scene->m_playerInTunnel = true;
  EXPECT_TRUE(weatherNotes(Frame()).empty());
  EXPECT_EQ(w->m_decals[0].alpha, alpha);
  scene->m_playerInTunnel = false;

  game->PushState(new PauseMenu);
  // Read just before the paused frame: an exact match afterwards shows that the frame did not move
  // the drop.
  const float z = w->m_drops[0].z;
  EXPECT_EQ(weatherNotes(Frame()), Log{"weather still"});
  EXPECT_TRUE(game->m_gamePaused);
  EXPECT_EQ(w->m_drops[0].z, z);
  EXPECT_EQ(w->m_decals[0].alpha, alpha);
  game->PopState(false);
  Frame();
  EXPECT_FALSE(game->m_gamePaused);
  // The fade goes on once the menu is gone, which shows that the equal alphas above came from the
  // tunnel and the pause and not from a fade that had already ended.
  EXPECT_NE(w->m_decals[0].alpha, alpha);
}

}  // namespace

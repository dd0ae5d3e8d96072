// The weather: its strength's timelines (delay, fade-in over 275 steps at 25 a second, hold,
// fade-out), the streak and screen-drop counts it gives, the scripted values that would
// leave its arrays, the streaks' placement under the wind, one triangle draw of them, and
// thunder only in strong rain, at most every five seconds (on the demo content, drawn for
// real).
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <vector>

#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Random.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"
#include "src/Scene/DemoRaceFixture.h"
#include "support/GLRecorder.h"

namespace {

constexpr int kFull = 275;  // 11 seconds of steps at 25 a second

// Strength after each of `steps` updates.
std::vector<int> Timeline(CWeatherManager& w, int steps) {
  std::vector<int> out;
  for (int i = 0; i < steps; ++i) {
    w.Update();
    out.push_back(w.m_enabled ? w.m_intensity : -1);
  }
  return out;
}

class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    w.SetWeatherType(1);
  }
  CWeatherManager w;
};

TEST_F(Weather, StrengthTimelines) {
  struct Case {
    const char* what;
    int duration, delay;
    // Steps until full, then steps it stays full before the fade-out starts (-1: never).
    int fullAt, holds;
  };
  const Case cases[] = {
      {"the debug rain toggle holds for the race", 9999999, 0, kFull, -1},
      {"a duration of 1 fades out at once", 1, 7, 7 + kFull, 1},
      {"a duration of 0 too", 0, 7, 7 + kFull, 1},
      {"a scripted rain of 4 steps", 4, 0, kFull, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.Enable(c.duration, c.delay);
    const std::vector<int> t = Timeline(w, c.fullAt + 600);
    for (int i = 0; i < c.delay; ++i) ASSERT_EQ(t[i], 0) << "waiting, step " << i;
    EXPECT_EQ(t[c.fullAt - 2], kFull - 1);
    EXPECT_EQ(t[c.fullAt - 1], kFull);
    if (c.holds < 0) {
      EXPECT_EQ(t.back(), kFull);
      continue;
    }
    // It stays full for `holds` updates, then falls one a step and is off at 0.
    const int fadeFrom = c.fullAt - 1 + c.holds;
    EXPECT_EQ(t[fadeFrom], kFull);
    EXPECT_EQ(t[fadeFrom + 1], kFull - 1);
    EXPECT_EQ(t[fadeFrom + kFull - 1], 1);
    EXPECT_EQ(t[fadeFrom + kFull], -1);
    EXPECT_FALSE(w.IsActive());
  }
}

TEST_F(Weather, DisableFadesOutOverTheStepsItIsGivenAndHoldsScriptedValuesInBounds) {
  struct Case {
    int strength;
    int offAfter;  // updates until off
  };
  // 400 is held to full; 0 and below end the weather at once.
  const Case cases[] = {{kFull, kFull}, {400, kFull}, {10, 10}, {0, 0}, {-30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    w.Enable(9999999, 0);
    Timeline(w, kFull);
    w.Disable(c.strength);
    EXPECT_LE(w.m_intensity, kFull);
    EXPECT_GE(w.m_intensity, 0);
    if (c.offAfter == 0) {
      EXPECT_FALSE(w.IsActive());
      continue;
    }
    const std::vector<int> t = Timeline(w, c.offAfter);
    EXPECT_LE(w.m_activeDrops, w.m_dropCount);
    EXPECT_LE(w.m_activeDecals, CWeatherManager::kShownDecals);
    EXPECT_EQ(t[c.offAfter - 2], 1);
    EXPECT_EQ(t.back(), -1);
  }
}

TEST_F(Weather, StrengthGivesTheStreakAndScreenDropCounts) {
  struct Case {
    int strength, streaks, drops;
  };
  const Case cases[] = {{137, 249, 4}, {kFull, 500, 10}, {1, 1, 0}, {28, 50, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    w.Enable(9999999, 0);
    Timeline(w, c.strength);
    EXPECT_EQ(w.m_intensity, c.strength);
    EXPECT_EQ(w.m_activeDrops, c.streaks);
    EXPECT_EQ(w.m_activeDecals, c.drops);
  }
}

TEST_F(Weather, TypesOutsideTheTableTakeTypeZerosTextureAndShape) {
  struct Case {
    int type, texture, fall, halfWidth, height, sprite;
  };
  const Case cases[] = {{0, 30001, 10, 10, 10, 9}, {1, 30001, 70, 5, 50, 9}, {2, 30002, 15, 50, 50, 45},
                        {7, 30001, 10, 10, 10, 9}, {-1, 30001, 10, 10, 10, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    w.SetWeatherType(c.type);
    EXPECT_EQ(w.m_texture, c.texture);
    EXPECT_EQ(w.m_fallStep, c.fall);
    EXPECT_EQ(w.m_streakHalfWidth, c.halfWidth);
    EXPECT_EQ(w.m_streakHeight, c.height);
    EXPECT_EQ(w.GetWeatherSprite(), c.sprite);
  }
}

TEST(WeatherArrays, WithoutItsArraysTheWeatherNeitherChangesNorDraws) {
  CWeatherManager w;
  EXPECT_EQ(w.Init(0, 75, 0, 3), -1);
  w.Enable(9999999, 0);
  for (int i = 0; i < 10; ++i) w.Update();
  EXPECT_EQ(w.m_intensity, 0);
  w.Render(true);
  w.Render2DDecals();
  EXPECT_EQ(w.m_activeDrops, 0);
}

TEST_F(Weather, AStreakTakesTheWindItIsPlacedUnder) {
  CMatrix identity;
  identity.LoadIdentity();
  setRand(12345);
  for (int i = 0; i < 20; ++i) {
    w.RespawnDrop(i, &identity);
    const CWeatherManager::Drop& d = w.m_drops[i];
    EXPECT_EQ(d.windX, 3);
    EXPECT_EQ(d.windY, 0);
    EXPECT_GE(d.life, 20);
    EXPECT_LE(d.life, 30);
    EXPECT_GE(d.x, -2000.0f);
    EXPECT_LE(d.x, 2000.0f);
    EXPECT_GE(d.y, 0.0f);
    EXPECT_LE(d.z, 0.0f);
  }
  // A quarter turn blows along y.
  w.m_windAngle = 512;
  w.RespawnDrop(0, &identity);
  EXPECT_EQ(w.m_drops[0].windX, 0);
  EXPECT_EQ(w.m_drops[0].windY, 3);
}

// Drawn on the demo content with its streak texture, the render camera over the road.
class WeatherDrawn : public kvtest::DemoRaceTest {
 protected:
  void SetUp() override {
    DemoRaceTest::SetUp();
    if (HasFatalFailure()) return;
    scene = new kvtest::CarsDoubleScene;
    game->m_scene = scene;
    ASSERT_EQ(w.Init(500, 75, 0, 3), 0);
    w.m_scene = scene;
    g_pTexLib->SetTexFlags(30001, 1, 0);
    ASSERT_EQ(g_pTexLib->RefreshRange(0, g_pTexLib->GetSlotCount(0) - 1, 0, false), 0);
    g_pLib3D->m_camera->setPos(0, 0, 200, IPARAM::kImmediate, 0);
    g_pLib3D->m_camera->update();
  }
  void TearDown() override {
    game->m_scene = nullptr;
    delete scene;
    scene = nullptr;
    DemoRaceTest::TearDown();
  }
  void RainAt(int type, int strength) {
    w.SetWeatherType(type);
    w.Enable(9999999, 0);
    Timeline(w, strength);
  }
  // The animated frames on which thunder started, over `frames` frames.
  std::vector<int> ThunderFrames(int frames) {
    std::vector<int> out;
    for (int f = 0; f < frames; ++f) {
      scene->m_thunderStep = -1;
      w.Render(true);
      if (scene->m_thunderStep != -1) out.push_back(f);
    }
    return out;
  }
  CWeatherManager w;
};

TEST_F(WeatherDrawn, TheStreaksAreOneTriangleDrawAndFallWhenAnimated) {
  RainAt(1, 137);
  kvtest::GLRecorder gl;
  g_pLib3D->BeginRendering();
  w.Render(true);
  g_pLib3D->EndRendering();
  const std::vector<kvtest::GLCall> draws = gl.Calls("glDrawArrays");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], GL_TRIANGLES);
  EXPECT_EQ(draws[0].args[2], 3 * 249);
  // Streak 0 was placed in front of the camera and fell one step: its apex is the streak
  // height above its base (wind angle 0).
  const CWeatherManager::Vertex* t = w.m_vertices;
  EXPECT_FLOAT_EQ(t[2].z - t[0].z, 50.0f);
  EXPECT_FLOAT_EQ(t[1].x - t[0].x, 10.0f);
  const float z = w.m_drops[0].z;
  w.Render(false);
  EXPECT_FLOAT_EQ(w.m_drops[0].z, z);
  w.Render(true);
  EXPECT_FLOAT_EQ(w.m_drops[0].z, z - 70.0f);
}

// The streaks carry positions and texture coordinates only. A shader that takes its colours
// from the vertices, current from the draw before with its colour and normal arrays on over
// four vertices, must not have the streak draw read 3 n colours or normals through them.
TEST_F(WeatherDrawn, TheStreakDrawReadsOnlyPositionsAndTextureCoordinates) {
  ShaderMgr* shaders = g_pLib3D->m_shaderMgr;
  ASSERT_NE(shaders, nullptr);
  int coloured = -1;
  for (int id = 0; id < shaders->GetShaderCount() && coloured < 0; ++id)
    if (shaders->m_shaders[id].m_colorSource != 0) coloured = id;
  ASSERT_GE(coloured, 0) << "the demo's shaders have one with vertex colours";
  RainAt(1, kFull);
  static const unsigned char fourVertices[64] = {};
  shaders->SetShader(coloured);
  g_pLib3D->EnableClientStateColorArray(true);
  g_pLib3D->EnableClientStateNormalArray(true);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, fourVertices);
  glNormalPointer(GL_FLOAT, 0, fourVertices);
  kvtest::GLRecorder gl;
  g_pLib3D->BeginRendering();
  w.Render(true);
  g_pLib3D->EndRendering();
  // The arrays on at the streaks' draw, from the calls that reached OpenGL before it.
  bool colours = true, normals = true, drawn = false;
  for (const kvtest::GLCall& c : gl.Calls()) {
    if (c.fn == "glDrawArrays") {
      drawn = true;
      break;
    }
    const bool on = c.fn == "glEnableClientState";
    if (!on && c.fn != "glDisableClientState") continue;
    if (c.args[0] == GL_COLOR_ARRAY) colours = on;
    if (c.args[0] == GL_NORMAL_ARRAY) normals = on;
  }
  ASSERT_TRUE(drawn);
  EXPECT_FALSE(colours);
  EXPECT_FALSE(normals);
}

TEST_F(WeatherDrawn, ThunderOnlyInStrongRainAndNotWithinFiveSecondsOfTheLast) {
  struct Case {
    const char* what;
    int type, strength;
    bool thunders;
  };
  const Case cases[] = {{"type 0", 0, kFull, false}, {"type 2", 2, kFull, false},
                        {"rain at 80 %", 1, 220, false}, {"rain above 80 %", 1, 221, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setRand(2024);
    RainAt(c.type, c.strength);
    const std::vector<int> frames = ThunderFrames(3000);
    if (!c.thunders) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_GE(frames.size(), 3u);
    // The first chance comes on the first frame: the counter starts high.
    EXPECT_LT(frames[0], 60);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i] - frames[i - 1], 125);
  }
}

}  // namespace

// The cars' objects, matrices and pre-render on the demo content, in process: the loading
// steps over the demo grid and the last step's texture clean-up; the opponents' rank badges
// drawn from behind the player (screenshot race_rank_badges.png); and a ghost race seen from
// above on its second lap, the cars' footprints by their body matrices and the ghost at the
// best lap's place (screenshot race_ghost_lap2.png), with the best lap time and the ghost's
// sample logged every second.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "GameStates/gxGameState.h"
#include "Scene/CarSceneObject.h"
#include "src/Scene/DemoRaceFixture.h"
#include "support/CarTopView.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"

namespace {

constexpr float kPi = 3.1415927f;

class CarsOnTheDemo : public kvtest::DemoRaceTest {
 protected:
  void TearDown() override {
    if (grid) grid->DeleteCars();
    DemoRaceTest::TearDown();
  }
  // Scene 1 with its grid of `opponents` and the race type, the cars' loading steps up to
  // `lastStep`, then the level's textures.
  void Load(int opponents, int raceType, int lastStep = 19) {
    game->m_opponentCount = opponents;
    grid = kvtest::LoadDemoLevel(game, 33, nullptr, true, 1);
    ASSERT_NE(grid, nullptr);
    scene = grid;
    ASSERT_TRUE(kvtest::LoadInterfaceSprites());
    grid->m_map->m_raceType = raceType;
    for (int n = 0; n <= lastStep; ++n) ASSERT_EQ(grid->Scene::LoadCars(n), 0) << n;
    ASSERT_TRUE(kvtest::FinishDemoLevel(game));
  }
  // The cars in view drawn with their matrices of this frame.
  void DrawCars() {
    for (int i = 0; i < grid->m_carList.Count(); ++i) {
      CarSceneObject* o = grid->GetCarObject(i);
      CCar* car = grid->m_carList[i];
      if (!o || !car || !o->m_visible) continue;
      if (car->m_isPolice)
        o->RenderCop(0, car);
      else
        o->RenderCar(Vector3d(), 0, 0.0f, 0.0f, kPi / 2, 0);
    }
  }
  CTextureInfo* Slot(int id) { return g_pTexLib->GetTexture(static_cast<unsigned short>(id), 0); }

  kvtest::CarsDoubleScene* grid = nullptr;
};

TEST_F(CarsOnTheDemo, EveryCarLoadsAndTheLastStepFreesTheMenusTextures) {
  Load(3, 1, 18);
  if (HasFatalFailure()) return;
  for (int n = 0; n < Scene::kRacerSlots; ++n) {
    ASSERT_NE(grid->m_racerObjects[n], nullptr);
    EXPECT_NE(grid->m_racerObjects[n]->m_aniMgr, nullptr) << "racer " << n;
  }
  for (int k = 0; k < Scene::kPoliceSlots; ++k) {
    ASSERT_NE(grid->m_policeObjects[k], nullptr);
    EXPECT_NE(grid->m_policeObjects[k]->m_aniMgr, nullptr) << "police " << k;
  }
  EXPECT_EQ(grid->m_carObjectList.Count(), 4 + Scene::kPoliceSlots);
  EXPECT_TRUE(g_pTexLib->IsOwnTexture(Slot(22019)->m_texture)) << "a siren texture";
  // A menu texture of the range the race frees, loaded as the menus leave it.
  ASSERT_EQ(g_pTexLib->SetTexFlags(41000, 1, 0), 0);
  const int menuSlot = g_pTexLib->GetTexIdx(41000, 0);
  ASSERT_EQ(g_pTexLib->RefreshRange(menuSlot, menuSlot + 1, 0, false), 0);
  ASSERT_TRUE(g_pTexLib->IsOwnTexture(Slot(41000)->m_texture));
  Texture* paint = Slot(40000)->m_texture;
  ASSERT_TRUE(g_pTexLib->IsOwnTexture(paint));
  EXPECT_GT(paint->GetHSVCount(), 0) << "the player's paint keeps its recolouring data";

  EXPECT_EQ(grid->Scene::LoadCars(19), 0);
  EXPECT_EQ(Slot(41000)->m_texture, nullptr);
  EXPECT_EQ(Slot(40000)->m_texture, paint) << "below 41000 the textures stay";
  EXPECT_EQ(paint->GetHSVCount(), 0) << "but the paint slots' recolouring data goes";
  EXPECT_TRUE(g_pTexLib->IsOwnTexture(Slot(22019)->m_texture));
}

TEST_F(CarsOnTheDemo, OpponentsShowTheirRankBadges) {
  Load(7, 1);
  if (HasFatalFailure()) return;
  CCar* player = grid->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  // From high behind the grid, along the road.
  const RoadStruct& road = grid->m_map->m_roadData;
  const int at = player->m_section;
  grid->ComputeRanks();
  kvtest::DrawDemoLevel(grid, kvtest::DrawingPoint(road.GetSection(road.GetPrevSectionIndex(at, 6)).m_points[4], 700.0f),
                        kvtest::DrawingPoint(road.GetSection(road.GetNextSectionIndex(at, 8)).m_points[4], 0.0f));
  grid->UpdateCarsMatrices(1);
  grid->PreRenderCars();
  DrawCars();
  ASSERT_EQ(g_pTexLib->SetTexFlags(Scene::kRankTexture, 1, 0), 0);
  const int slot = g_pTexLib->GetTexIdx(Scene::kRankTexture, 0);
  ASSERT_EQ(g_pTexLib->RefreshRange(slot, slot + 1, 0, false), 0);
  grid->m_rankTexture = Slot(Scene::kRankTexture)->m_texture;
  int badges = 0;
  {
    kvtest::GLRecorder rec;
    grid->RenderCarRanks();
    badges = rec.Count("glDrawArrays");
  }
  g_pLib3D->EndRendering();
  kvtest::SaveScreen("race_rank_badges");
  int shown = 0;
  for (int i = 0; i < grid->m_carList.Count(); ++i) shown += grid->ShowsRankBadge(i);
  printf("%d badges for %d opponents in view\n", badges, shown);
  EXPECT_GE(badges, 3);
  EXPECT_LE(badges, shown);
  EXPECT_FALSE(grid->ShowsRankBadge(0)) << "the player's car";

  // None during a camera animation, nor with the profile's flag off.
  for (int c = 0; c < 2; ++c) {
    CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    grid->m_camera->m_animating = c == 0;
    settings->m_showRankBadges = c == 0 ? 1 : 0;
    kvtest::GLRecorder rec;
    grid->RenderCarRanks();
    EXPECT_EQ(rec.Count("glDrawArrays"), 0) << c;
    grid->m_camera->m_animating = false;
    settings->m_showRankBadges = 1;
  }
}

// The quad of the car's box in its body matrix's frame: the box's length along the body's
// y axis, its width along x.
void DrawFootprint(const CMatrix& m, const CCarBase& car, float r, float g, float b) {
  const float f = static_cast<float>(car.GetLengthFront()), back = -static_cast<float>(car.GetLengthRear());
  const float w = static_cast<float>(car.GetHalfWidth());
  const float local[4][3] = {{-w, f, 120}, {w, f, 120}, {w, back, 120}, {-w, back, 120}};
  float v[12];
  for (int i = 0; i < 4; ++i) m.TransformVector(v + 3 * i, local[i]);
  g_pLib3D->EnableClientStateColorArray(false);
  glColor4f(r, g, b, 1.0f);
  glVertexPointer(3, GL_FLOAT, 0, v);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The road, the player's car by its physics box (grey) and by its body matrix (red), and
// the ghost by its matrix (green).
class GhostFromAbove : public gxGameState {
 public:
  GhostFromAbove(Scene* scene, const Vector3d& ghost) : m_scene(scene), m_ghost(ghost) {}
  int Create() override { return 0; }
  void Release() override {}
  void Update() override {}
  void Render() override {
    const CCar* player = m_scene->GetPlayerCar();
    const float apart = std::fabs(m_ghost.x + player->m_pos.x) + std::fabs(m_ghost.y - player->m_pos.z);
    kvtest::BeginTopView(static_cast<int>((player->m_pos.x - m_ghost.x) / 2),
                         static_cast<int>((player->m_pos.z + m_ghost.y) / 2), apart > 800.0f ? apart : 800.0f);
    m_scene->m_map->DrawDebug();
    kvtest::DrawCarBox(*player, 0.5f, 0.5f, 0.5f);
    DrawFootprint(*m_scene->m_displayListA[0], *player, 1.0f, 0.1f, 0.1f);
    DrawFootprint(m_scene->m_ghostCar->m_transform, *player, 0.2f, 1.0f, 0.3f);
    kvtest::EndTopView();
  }

 private:
  Scene* m_scene;
  Vector3d m_ghost;
};

TEST_F(CarsOnTheDemo, AGhostRaceShowsTheBestLapOnLapTwo) {
  Load(0, 4);
  if (HasFatalFailure()) return;
  ASSERT_NE(grid->m_ghostCar, nullptr);
  Scene* s = grid;
  s->m_startPhase = 6;
  s->m_startCountdown = 0;
  CCar* player = s->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  player->m_aiState = CCar::AI_STATE_NEUTRAL;
  const RoadStruct* road = &s->m_map->m_roadData;
  int step = 0, bestSeen = 0;
  // Three seconds into lap 2: the ghost pulls away from the line as the best lap did, the
  // player crossed it at speed.
  for (; step < 25 * 400 && !(player->m_lapsDone == 1 && player->m_lapTime.frames >= 25 * 3); ++step) {
    CMultiArray<CCar*>& cars = s->m_carList;
    for (int i = 0; i < cars.Count(); ++i)
      if (CCar* c = cars[i]; c && !(c->m_flags & CarFlag::kDisabled)) c->UpdateAIBeforeCollisions(road, cars);
    s->UpdateCarCollisions();
    for (int i = 0; i < cars.Count(); ++i)
      if (CCar* c = cars[i]; c && !(c->m_flags & CarFlag::kDisabled)) c->UpdateAfterCollisions(road, cars);
    s->UpdateCarsMatrices(1);
    // The race step's recording of the lap: each lap's starts on section 0 with the race
    // timer at zero.
    if (!s->m_ghostRun && s->m_ghostRecCount == 0 && player->m_section == 0) {
      player->m_lapTime.frames = 0;
      s->m_ghostRun = true;
    }
    if (s->m_ghostRun && s->m_ghostRecCount < Scene::kGhostSamples) {
      const CMatrix& body = *s->m_displayListA[0];
      const int k = s->m_ghostRecCount++;
      body.GetTranslation(s->m_ghostRecPositions[k]);
      body.GetQuaternion(s->m_ghostRecRotations[k]);
      s->m_ghostRecTimes[k] = player->m_lapTime.GetTimeInMilliSeconds();
    }
    s->PreRenderCars();
    ++game->m_stepCount;
    if (step % 25 == 24 && player->m_lapsDone >= 1)
      printf("second %3d: lap %d, best lap %d ms, ghost sample %d\n", (step + 1) / 25, player->m_lapsDone + 1,
             s->m_ghostBestTime, s->m_ghostIndex);
    if (s->m_ghostBestTime != INT_MAX) bestSeen = s->m_ghostBestTime;
  }
  ASSERT_EQ(player->m_lapsDone, 1) << "one lap done after " << step / 25 << " s";
  EXPECT_EQ(bestSeen, player->m_bestLapTime.GetTimeInMilliSeconds());
  EXPECT_GT(s->m_ghostShownCount, 100);
  // The ghost stands where the best lap was at this time of the lap.
  Vector3d ghostAt, recorded = s->m_ghostShownPositions[s->m_ghostIndex];
  s->m_ghostCar->m_transform.GetTranslation(ghostAt);
  EXPECT_LT(std::fabs(ghostAt.x - recorded.x) + std::fabs(ghostAt.y - recorded.y), 200.0f);
  const int lapMs = player->m_lapTime.GetTimeInMilliSeconds();
  EXPECT_LE(s->m_ghostShownTimes[s->m_ghostIndex], lapMs);
  printf("lap 2 at %d ms of the lap: the ghost at sample %d (%d ms), (%.0f, %.0f); the player at (%d, %d)\n", lapMs,
         s->m_ghostIndex, s->m_ghostShownTimes[s->m_ghostIndex], ghostAt.x, ghostAt.y, -player->m_pos.x,
         player->m_pos.z);

  // From above, centred between the player and the ghost.
  game->PushState(new GhostFromAbove(s, ghostAt));
  demo.Frame();
  kvtest::SaveScreen("race_ghost_lap2");
  game->PopState(false);
}

}  // namespace

// Game::InitGame: its steps in order, the failures that stop it, a retry that redoes
// nothing already done, "ia.bar" and the steering tables.
#include "CarSounds.h"
#include "ConfigFixture.h"
#include "Game_Config.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"
#include "content/GameConfig.h"

namespace {

// The ten rows of 22 values are all different, so a swapped row or column shows up. Row 0 starts
// at -5, which also checks the sign, and row 9 ends at 900 + 21 - 5 = 916.
std::array<content::AiProfile, 10> Profiles() {
  std::array<content::AiProfile, 10> p{};
  for (int i = 0; i < 10; ++i)
    for (int v = 0; v < 22; ++v) p[i][v] = static_cast<int16_t>(i * 100 + v - 5);
  return p;
}

// Supplies both data files but leaves out the trail and shader managers. A test adds these itself
// and so chooses the step at which InitGame stops.
class InitGameTest : public kvtest::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    assets.Add("ia.bar", content::WriteAiProfiles(Profiles()));
    content::GameConfigFile cfg;
    cfg.crimeThresholds = {1, 2, 3, 4, 5};
    cfg.slots.resize(8);
    cfg.girls.resize(5);
    // Kits are written by type and then level, the 3 * type + level order that the kit lookup
    // relies on.
    for (int t = 0; t < 10; ++t)
      for (int l = 0; l < 3; ++l) {
        content::CfgKit kit;
        kit.type = t;
        kit.category = content::CfgKitCategory(t);
        cfg.kits.push_back(kit);
      }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(content::WriteGameConfig(cfg, bytes));
    assets.Add("gamecfg.bar", bytes);
  }
  // The trail manager and the drawing layer's shader manager, as start-up leaves them;
  // the Game deletes both.
  void AddTrails() { g_pTrailManager = new CTrailManager[1]; }
  void AddShaders() {
    g_pLib3D = new Lib3D;
    g_pLib3D->m_shaderMgr = new ShaderMgr;
  }
};

TEST_F(InitGameTest, StepsRunInOrderAndARetryRunsOnlyThoseNotDone) {
  // The last entry is zeroed first, so a value there afterwards shows that the table was filled to
  // its end.
  CAlterHSV::m_zOrder[CAlterHSV::kZSide * CAlterHSV::kZSide - 1] = 0;
  // No trail manager: the z-order table is filled, nothing after the trail step runs.
  EXPECT_EQ(game->InitGame(), -7);
  EXPECT_NE(CAlterHSV::m_zOrder[CAlterHSV::kZSide * CAlterHSV::kZSide - 1], 0);
  EXPECT_EQ(assets.TotalFetches(), 0);

  // No shader manager to prepare: -33 after the pool is made.
  AddTrails();
  // This attempt gets past the trail step, making 32 trails of capacity 60, and stops before a
  // file is read.
  EXPECT_EQ(game->InitGame(), -33);
  EXPECT_EQ(g_pTrailManager->m_trailCount, 32);
  ASSERT_NE(g_pTrailManager->m_trails, nullptr);
  EXPECT_EQ(g_pTrailManager->m_trails[0]->m_capacity, 60);
  // Kept to compare after the retry: the same address means the pool was not built again.
  CTrail* const firstTrail = g_pTrailManager->m_trails[0];
  EXPECT_EQ(assets.TotalFetches(), 0);
  EXPECT_EQ(CarSounds::s_pSoundCallbacks, nullptr);

  // The retry makes no second pool, then reads the AI profiles, the language and the
  // configuration in that order and registers the cars' sound callbacks.
  AddShaders();
  // A value other than 0, so that the 0 expected afterwards shows a successful start resets the
  // selection.
  game->m_selectedCar = 5;
  EXPECT_EQ(game->InitGame(), 0);
  EXPECT_EQ(g_pTrailManager->m_trails[0], firstTrail);
  EXPECT_EQ(assets.FetchLog(), (std::vector<std::string>{"ia.bar", "gamecfg.bar"}));
  EXPECT_EQ(game->m_profileLoaded, 1);
  ASSERT_NE(game->m_pointSystem, nullptr);
  EXPECT_EQ(game->m_pointSystem->m_crimeThresholds[4], 5);
  EXPECT_EQ(game->m_selectedCar, 0);
  const CarSoundCallbacks* table = CarSounds::s_pSoundCallbacks;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->isSoundPlaying, &CCar::isSoundPlayingCallback);
  EXPECT_EQ(table->playSound, &CCar::playSoundCallback);
  EXPECT_EQ(table->stopSound, &CCar::stopSoundCallback);
  EXPECT_EQ(table->setPitch, &CCar::setPitchCallback);
  EXPECT_EQ(table->setVolume, &CCar::setVolumeCallback);
  EXPECT_EQ(AllAsserts(), 0);

  // Done: a further call changes nothing.
  EXPECT_EQ(game->InitGame(), 0);
  EXPECT_EQ(assets.TotalFetches(), 2);
  EXPECT_EQ(CarSounds::s_pSoundCallbacks, table);
  // The callback table is static and outlives the Game. It is unregistered so that a later test
  // can again expect null before the cars are set up.
  CCar::UnRegisterCarSoundsCallbacks();
  EXPECT_EQ(CarSounds::s_pSoundCallbacks, nullptr);
}

TEST_F(InitGameTest, AiProfilesAreReadWholeAndProfileZeroIsActive) {
  AddTrails();
  AddShaders();
  ASSERT_EQ(game->InitGame(), 0);
  const auto profiles = Profiles();
  for (int i = 0; i < 10; ++i)
    for (int v = 0; v < 22; ++v) ASSERT_EQ(game->m_aiProfiles[i][v], profiles[i][v]) << i << " " << v;
  // The active profile is a pointer to row 0, not a copy of it.
  EXPECT_EQ(game->m_activeAiProfile, game->m_aiProfiles[0]);
  const short perks[3][3] = {{85, 0, 90}, {80, 0, 50}, {78, 0, 30}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(game->m_aiPerks[r][c], perks[r][c]);
}

TEST_F(InitGameTest, AMissingOrMisSizedAiFileIsRefused) {
  // A proper file holds 10 * 22 two-byte values, 440 bytes. The sizes are one short and one over,
  // and 0 stands for a file that is absent.
  for (int size : {0, 439, 441}) {
    SCOPED_TRACE(size);
    // The fixture is rebuilt by hand for each size, because InitGame skips steps already done and
    // would not read the file again.
    TearDown();
    SetUp();
    log.Clear();
    std::vector<uint8_t> bytes = content::WriteAiProfiles(Profiles());
    bytes.resize(static_cast<size_t>(size), 0x11);
    if (size == 0)
      assets.Remove("ia.bar");
    else
      assets.Add("ia.bar", bytes);
    AddTrails();
    AddShaders();
    // A bad file is logged but does not stop the start-up. The profiles stay zero, even for the
    // 439 bytes that nearly fill them, while the perks do not depend on the file.
    EXPECT_EQ(game->InitGame(), 0);
    EXPECT_EQ(Asserts("InitGame", 1337), 1);
    EXPECT_EQ(game->m_activeAiProfile, game->m_aiProfiles[0]);
    for (int v = 0; v < 22; ++v) EXPECT_EQ(game->m_aiProfiles[0][v], 0);
    EXPECT_EQ(game->m_aiPerks[0][0], 85);
  }
}

TEST_F(InitGameTest, SteeringCurvesAndValues) {
  AddTrails();
  AddShaders();
  ASSERT_EQ(game->InitGame(), 0);
  const short* a = game->m_steerCurve;
  const short* b = game->m_squareCurve;
  // The curve mirrors itself around 2048: 1024 gives 768, 3072 gives 3328, and the two add up to
  // 4096. 2047 checks the point where the halves meet.
  const struct {
    int i, a;
  } points[] = {{0, 0}, {1024, 768}, {2047, 2046}, {2048, 2048}, {3072, 3328}, {4096, 4096}};
  for (const auto& p : points) EXPECT_EQ(a[p.i], p.a) << p.i;
  for (int i = 1; i <= 4096; ++i) ASSERT_GE(a[i], a[i - 1]) << i;
  // These values fit i * i / 4096 in whole numbers: 1 gives 0, 64 gives 1 and 2048 gives 1024.
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[64], 1);
  EXPECT_EQ(b[2048], 1024);
  EXPECT_EQ(b[4096], 4096);
  const int steer[5] = {70, 70, 90, 60, 55};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(game->m_steerValues[i], steer[i]);
}

TEST(GameConfigHelpers, AiStateNamesAndTheConfigPath) {
  // State 4 is a gap between known states, and 6 lies past the last; both must give the fallback
  // text.
  const struct {
    int state;
    const char* name;
  } names[] = {{-1, "AI_WAIT_FOR_START"},   {0, "AI_STATE_WAIT_FOR_PLAYER"}, {1, "AI_STATE_CATCHUP_WITH_PLAYER"},
               {2, "AI_STATE_NEUTRAL"},     {3, "AI_STATE_FOLLOW"},          {4, "NOT KNOWN"},
               {5, "AI_STATE_RACE_BEGINING"}, {6, "NOT KNOWN"}};
  for (const auto& n : names) EXPECT_STREQ(DEBUG_GetAIState(n.state), n.name);

  char path[256];
  ASSERT_TRUE(GetConfigFilePath(path, "data.sav", sizeof path));
  EXPECT_NE(std::string(path).find("/data.sav"), std::string::npos);
  // Eight bytes cannot hold even the file name with its terminator. The call must then fail and
  // leave an empty string, not a shortened path that could name another file.
  char tiny[8];
  EXPECT_FALSE(GetConfigFilePath(tiny, "data.sav", sizeof tiny));
  EXPECT_STREQ(tiny, "");
}

}  // namespace

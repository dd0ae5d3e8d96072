// Lib 0 of a package into Game's scene, map-offset and car tables: the loader's
// replacements, the package-0 counters, ids that would index fixed arrays, and cut files.
#include "CSingleton.h"
#include "ConfigFixture.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "content/GeneralPackage.h"
#include "content/PackageConfig.h"
#include "support/GeneralPackageAssets.h"

namespace {

// Each field follows from the zero-based index c, so a test can rebuild the expected record with
// Scene(n - 1) instead of keeping a table. The best time, music track and scene number hold values
// the loader must not keep: the base-package test expects 1073741823, 4 and the scene's own number
// in their place.
content::Lib0Scene Scene(int c) {
  content::Lib0Scene s;
  s.pictureSprite = 60 + c;
  s.locationMenuIndex = c;
  // Each third scene, starting with c = 0, gets 1238. Among twelve scenes these are c = 0, 3, 6
  // and 9, which gives the expected region counts of 4 and 8.
  s.regionStringId = c % 3 == 0 ? 1238 : 1239;
  s.nameStringId = 1300 + c;
  s.minimapSprite = 70 + c;
  s.bestTime = 5555;
  s.bestScore = 100 + c;
  for (int u = 0; u < 4; ++u) s.unused[u] = 40 + u;
  s.musicTrack = 9;
  s.sceneNumber = 77;
  for (int o = 0; o < 6; ++o) s.objectives[o] = 1000 * c + o;
  for (int e = 0; e < 3; ++e) s.extra[e] = -e;
  // A slot holds three values, the first an event type kept within 0 to 11 by the modulo. For c =
  // 2 and k = 3 the slot is {11, 23, -3}.
  for (int k = 0; k < 4; ++k) s.slots[k] = {(4 * c + k) % 12, 10 * c + k, -k};
  return s;
}

content::Lib0PlayerCar Car(int i) {
  content::Lib0PlayerCar car;
  car.model = 10 + i;
  car.animatedObject = i;
  car.nameStringId = 1320 + i;
  car.carClass = i % 2;
  for (int v = 0; v < 10; ++v) car.values[v] = 100 * i + v;
  car.engineSound = i % 7;
  car.buyPrice = 1000 * (i + 1);
  car.sellValue = 500 * (i + 1);
  car.carType = i % 3;
  return car;
}

// The police and traffic tables have 3 and 2 entries whatever the arguments. Finding those counts
// after a load shows that the scene and car lists before them were read to their exact end.
content::Lib0Content Lib(int scenes, int cars) {
  content::Lib0Content lib;
  for (int c = 0; c < scenes; ++c) {
    lib.scenes.push_back(Scene(c));
    // Map values are in tenths: 12345 is expected back as 1234.5 and -500 as -50.0. Only the first
    // value changes with the scene, which tells the entries apart.
    lib.mapOffsets.push_back({12345 + c, 20000, -500, 250});
  }
  for (int i = 0; i < cars; ++i) lib.playerCars.push_back(Car(i));
  lib.policeCars = {{40, 41}, {42, 43}, {44, 45}};
  lib.trafficCars = {{50, 51}, {50, 52}};
  return lib;
}

// Both overloads end in the same three calls on one open reader. The sections follow each other in
// the bytes, so the calls must keep this order, and a section that stopped too early or too late
// would spoil those after it.
class PackageConfigTest : public kvtest::ConfigTest {
 protected:
  // The three sections from one reader, as the package's registration reads them.
  void Load(const std::vector<uint8_t>& bytes, int package) {
    const std::string name = "lib0_" + std::to_string(loads++);
    assets.Add(name, bytes);
    IFileReadI* reader = IFileReadI::Open(name.c_str(), false);
    ASSERT_NE(reader, nullptr);
    game->LoadConfig_Scenes(reader, package);
    game->LoadConfig_MapOffsets(reader);
    game->LoadConfig_Cars(reader, package);
    IFileReadI::Close(reader);
  }
  void Load(const content::Lib0Content& lib, int package) { Load(content::WriteLib0(lib), package); }

  int loads = 0;
};

TEST_F(PackageConfigTest, TwelveScenesOfTheBasePackage) {
  Load(Lib(12, 3), 0);
  ASSERT_EQ(game->GetSceneCount(), 12);
  EXPECT_EQ(game->m_cityCount, 12);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const SceneInfo* s = game->GetScene(n);
    ASSERT_NE(s, nullptr);
    const content::Lib0Scene w = Scene(n - 1);
    EXPECT_EQ(s->package, 0);
    EXPECT_EQ(s->sceneNumber, n);
    EXPECT_EQ(s->numberInPackage, n);
    EXPECT_EQ(s->bestTime, 1073741823);
    EXPECT_EQ(s->musicTrack, 4);
    EXPECT_EQ(s->pictureSprite, w.pictureSprite);
    EXPECT_EQ(s->locationMenuIndex, w.locationMenuIndex);
    EXPECT_EQ(s->regionStringId, w.regionStringId);
    EXPECT_EQ(s->nameStringId, w.nameStringId);
    EXPECT_EQ(s->minimapSprite, w.minimapSprite);
    EXPECT_EQ(s->bestScore, w.bestScore);
    EXPECT_EQ(s->unused[3], 43);
    EXPECT_EQ(s->objectives[5], w.objectives[5]);
    EXPECT_EQ(s->extra[2], -2);
    for (unsigned char flag : s->shortcutFlags) EXPECT_EQ(flag, 0);
    for (int k = 0; k < 4; ++k) {
      // The event type is stored from 1 (a first value of 0 holds 1).
      EXPECT_EQ(s->eventSlots[k][0], w.slots[k][0] + 1);
      EXPECT_EQ(s->eventSlots[k][1], w.slots[k][1]);
      EXPECT_EQ(s->eventSlots[k][2], w.slots[k][2]);
    }
  }
  EXPECT_EQ(game->GetScene(1)->eventSlots[0][0], 1);
  EXPECT_EQ(game->GetScene(0), nullptr);
  EXPECT_EQ(game->GetScene(13), nullptr);
  EXPECT_EQ(game->m_regionCountUS, 4);
  EXPECT_EQ(game->m_regionCountEU, 8);
  EXPECT_EQ(AllAsserts(), 0);
}

// The scene and car tables grow with each package, while the city, region and generic-car counters
// stay at what package 0 gave. With 4 + 3 scenes, scene 5 is number 1 of package 1; with 2 + 5
// cars, index 2 is the first car of package 1.
TEST_F(PackageConfigTest, ALaterPackageContinuesTheNumbersAndLeavesTheBaseCounters) {
  Load(Lib(4, 2), 0);
  Load(Lib(3, 5), 1);
  ASSERT_EQ(game->GetSceneCount(), 7);
  EXPECT_EQ(game->GetScene(5)->sceneNumber, 5);
  EXPECT_EQ(game->GetScene(5)->numberInPackage, 1);
  EXPECT_EQ(game->GetScene(7)->numberInPackage, 3);
  EXPECT_EQ(game->GetScene(7)->package, 1);
  EXPECT_EQ(game->m_cityCount, 4);
  EXPECT_EQ(game->m_regionCountEU + game->m_regionCountUS, 4);
  EXPECT_EQ(game->GetCarCount(), 7);
  EXPECT_EQ(game->GetCar_GenericCount(), 2);
  EXPECT_EQ(game->m_cars[2].package, 1);
  EXPECT_EQ(game->GetPoliceCarCount(), 6);
  EXPECT_EQ(game->GetPoliceCarInfo(3)->package, 1);
  EXPECT_EQ(game->GetTrafficCarCount(), 4);
}

TEST_F(PackageConfigTest, MapOffsetsAndCarRecords) {
  Load(Lib(2, 2), 0);
  const TMapOffsets* m = game->GetSceneMapOffsets(1);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->extentX, 1234.5f);
  EXPECT_FLOAT_EQ(m->extentY, 2000.0f);
  EXPECT_FLOAT_EQ(m->offsetX, -50.0f);
  EXPECT_FLOAT_EQ(m->offsetY, 25.0f);
  EXPECT_FLOAT_EQ(game->GetSceneMapOffsets(2)->extentX, 1234.6f);
  EXPECT_EQ(game->GetSceneMapOffsets(3), nullptr);

  ASSERT_EQ(game->GetCarCount(), 2);
  const CarInfo_Player& car = game->m_cars[1];
  const content::Lib0PlayerCar w = Car(1);
  EXPECT_EQ(car.package, 0);
  EXPECT_EQ(car.model, w.model);
  EXPECT_EQ(car.animatedObject, w.animatedObject + 1);
  EXPECT_EQ(car.nameStringId, w.nameStringId);
  EXPECT_EQ(car.carClass, w.carClass);
  for (int v = 0; v < 10; ++v) EXPECT_EQ(car.values[v], w.values[v]);
  EXPECT_EQ(car.engineSound, w.engineSound);
  EXPECT_EQ(car.buyPrice, w.buyPrice);
  EXPECT_EQ(car.sellValue, w.sellValue);
  EXPECT_EQ(car.carType, w.carType);

  ASSERT_EQ(game->GetPoliceCarCount(), 3);
  EXPECT_EQ(game->GetPoliceCarInfo(2)->a, 44);
  EXPECT_EQ(game->GetPoliceCarInfo(2)->b, 45);
  EXPECT_EQ(game->GetPoliceCarInfo(3), nullptr);
  ASSERT_EQ(game->GetTrafficCarCount(), 2);
  EXPECT_EQ(game->GetTrafficCarInfo(1)->b, 52);
  EXPECT_EQ(game->GetTrafficCarInfo(-1), nullptr);
}

TEST_F(PackageConfigTest, ASecondCarValueOf40GivesObject41) {
  content::Lib0Content lib = Lib(1, 1);
  lib.playerCars[0].animatedObject = 40;
  Load(lib, 0);
  EXPECT_EQ(game->m_cars[0].animatedObject, 41);
}

// The animated object is checked after the loader has added one, so 79 in the file fails and 78
// passes. Cars left out leave no gap: the fifth car lands at index 1, right behind the first.
TEST_F(PackageConfigTest, IdsOutsideTheProfilesArraysLeaveTheCarOut) {
  content::Lib0Content lib = Lib(1, 5);
  lib.playerCars[1].model = 100;
  lib.playerCars[2].animatedObject = 79;  // object 80
  lib.playerCars[3].model = -1;
  lib.playerCars[4].animatedObject = 78;  // object 79: kept
  Load(lib, 0);
  ASSERT_EQ(game->GetCarCount(), 2);
  EXPECT_EQ(game->GetCar_GenericCount(), 2);
  EXPECT_EQ(game->m_cars[0].model, 10);
  EXPECT_EQ(game->m_cars[1].animatedObject, 79);
  EXPECT_EQ(log.Count("Game", "left out"), 3);
  // The lists after the cars are still read in place.
  EXPECT_EQ(game->GetTrafficCarCount(), 2);
}

TEST_F(PackageConfigTest, EmptyPoliceAndTrafficTables) {
  content::Lib0Content lib = Lib(1, 1);
  lib.policeCars.clear();
  lib.trafficCars.clear();
  Load(lib, 0);
  EXPECT_EQ(game->GetPoliceCarCount(), 0);
  EXPECT_EQ(game->GetTrafficCarCount(), 0);
  EXPECT_EQ(game->GetPoliceCarInfo(0), nullptr);
  EXPECT_EQ(game->GetTrafficCarInfo(0), nullptr);
}

TEST_F(PackageConfigTest, ThirteenBaseScenesCountTwelveCities) {
  Load(Lib(13, 1), 0);
  EXPECT_EQ(game->GetSceneCount(), 13);
  EXPECT_EQ(game->m_cityCount, 12);
  EXPECT_EQ(log.Count("Game", "12 cities kept"), 1);
}

TEST_F(PackageConfigTest, EventValueCountsOtherThanThreeKeepThreeAndStayAligned) {
  // TearDown() and SetUp() are called by hand so that each round starts afresh, as another load
  // would add its scenes to those already there. Clearing the log restarts the assertion count.
  for (int k : {0, 2, 4}) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    log.Clear();
    content::Lib0Content lib = Lib(3, 1);
    // Only the middle scene is changed, so the third one shows whether the reader stayed aligned.
    // All four slots have the wrong count, yet one assertion is expected for the whole load.
    for (auto& slot : lib.scenes[1].slots) {
      slot.clear();
      for (int j = 0; j < k; ++j) slot.push_back(5 + j);
    }
    Load(lib, 0);
    EXPECT_EQ(Asserts("LoadConfig_Scenes", 9880), 1);
    ASSERT_EQ(game->GetSceneCount(), 3);
    const SceneInfo* s = game->GetScene(2);
    for (int slot = 0; slot < 4; ++slot) {
      // A value missing from the file leaves 0, without the added one: k = 2 stores {5, 6} and
      // gives 6, 6, 0. With k = 4 the file has {5, 6, 7, 8}, the slot gets 6, 6, 7 and the 8 is
      // dropped.
      EXPECT_EQ(s->eventSlots[slot][0], k > 0 ? 6 : 0);
      EXPECT_EQ(s->eventSlots[slot][1], k > 1 ? 6 : 0);
      EXPECT_EQ(s->eventSlots[slot][2], k > 2 ? 7 : 0);
    }
    // The record's other fields and the next scene are read in place.
    EXPECT_EQ(s->sceneNumber, 2);
    EXPECT_EQ(s->extra[2], -2);
    EXPECT_EQ(game->GetScene(3)->nameStringId, 1302);
    EXPECT_EQ(game->GetScene(3)->eventSlots[3][1], 23);
    EXPECT_EQ(game->GetTrafficCarCount(), 2);
  }
}

TEST_F(PackageConfigTest, CutLibsKeepWhatIsWholeAndReadNothingPast) {
  const std::vector<uint8_t> whole = content::WriteLib0(Lib(4, 3));
  // Cuts 7 bytes apart end the library at many places along its lists. A cut may leave fewer
  // entries than the whole library but not more, and each scene that is kept must have its proper
  // name id.
  for (size_t cut = 1; cut < whole.size(); cut += 7) {
    SCOPED_TRACE(cut);
    TearDown();
    SetUp();
    Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)), 0);
    EXPECT_LE(game->GetSceneCount(), 4);
    EXPECT_LE(game->GetCarCount(), 3);
    EXPECT_LE(game->GetPoliceCarCount(), 3);
    EXPECT_LE(game->GetTrafficCarCount(), 2);
    for (int n = 1; n <= game->GetSceneCount(); ++n) EXPECT_EQ(game->GetScene(n)->nameStringId, 1300 + n - 1);
  }
  // A count far above the bytes that follow.
  std::vector<uint8_t> big = whole;
  big[0] = 0xff;
  big[1] = 0xff;
  TearDown();
  SetUp();
  log.Clear();
  Load(big, 0);
  // The bound comes from the real length of the bytes and not from the 0xffff written over the
  // first two, so a table filled up to that count would exceed it.
  EXPECT_LE(game->GetSceneCount(), static_cast<int>(whole.size() / 138));
  EXPECT_GE(log.Count("Game", "lib 0"), 1);
}

TEST_F(PackageConfigTest, RegisteringAPackageReadsItsLibZeroOnce) {
  content::GeneralPackageContent general;
  general.libs[0] = content::WriteLib0(Lib(5, 4));
  kvtest::ServeGeneralPackage(assets, content::BuildGeneralArchive(general));
  // Only the configuration registrar: the other tables have their own tests.
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  // The manager is a singleton that outlives this test, so its registrars are put aside here and
  // put back at the end. The checks in between use EXPECT, because a failing ASSERT would return
  // early and leave later tests without their registrars.
  GamePackageMgr::RegistrarFn saved[GamePackageMgr::REG_COUNT];
  for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) {
    const auto which = static_cast<GamePackageMgr::Registrar>(r);
    saved[r] = mgr->GetRegistrar(which);
    mgr->SetRegistrar(which, nullptr);
  }
  mgr->SetRegistrar(GamePackageMgr::REG_CONFIG, &Game::RegisterPackageConfig);
  EXPECT_EQ(mgr->Init(), 0);
  EXPECT_EQ(game->GetSceneCount(), 5);
  EXPECT_EQ(game->m_cityCount, 5);
  EXPECT_EQ(game->GetCar_GenericCount(), 4);
  EXPECT_EQ(game->GetPoliceCarCount(), 3);
  EXPECT_EQ(game->GetTrafficCarCount(), 2);
  // Packages not registered are ignored.
  game->Package_LoadConfig(1);
  game->Package_LoadConfig(-1);
  EXPECT_EQ(game->GetSceneCount(), 5);
  EXPECT_EQ(AllAsserts(), 0);
  mgr->FreeAllData();
  for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) mgr->SetRegistrar(static_cast<GamePackageMgr::Registrar>(r), saved[r]);
}

}  // namespace

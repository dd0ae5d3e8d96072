// The garage family's screens on the front end's fixture: a car table of the demo's shape
// (rows of models 10 + row, their own drawable models and names), the career tables' locks
// replaced by a tree that opens the rows a test names, a kit table of three kits a type
// (engine 0-3, handling 4-7, boost 8-9), and the data folder's saves recorded by file name.
#pragma once
#include <platform/Platform.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "IO/SaveFile.h"
#include "SpriteManager.h"
#include "Menu/GS_CarGarageMenu.h"
#include "support/TestDirs.h"

namespace garage {

// The file names renamed into place, in order (each save ends in one).
inline std::vector<std::string>& Saved() {
  static std::vector<std::string> names;
  return names;
}

inline int RecordRename(const char* from, const char* to) {
  std::string name = to;
  const size_t slash = name.find_last_of('/');
  Saved().push_back(slash == std::string::npos ? name : name.substr(slash + 1));
  return SaveFile::LibraryOps().rename(from, to);
}

class GarageTest : public frontend::FrontEndTest {
 protected:
  static constexpr int kFirstModel = 10;
  static constexpr int kLockLevel = 5;

  void SetUp() override {
    frontend::FrontEndTest::SetUp();
    if (!profile->IsInitialised()) profile->Init();
    dataDir = kvtest::MakeTempDir("kvgarage");
    platform_SetDataDir(dataDir.c_str());
    ops = SaveFile::LibraryOps();
    ops.rename = RecordRename;
    SaveFile::SetOps(&ops);
    Saved().clear();
    game->m_profileLoaded = 1;
    // No car owned or marked new until a test says so.
    std::memset(profile->m_ownedCars, 0, CGameSettings::kCarCount);
    std::memset(profile->m_newCarMarks, 0, CGameSettings::kCarCount);
    profile->m_money = 0;
    UseCars(6, {});
    FillKits();
    // The garage family's sheet, as the front-end loader loads it.
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    sprites->SetSpriteNeeded(68, true, 0);
    sprites->Refresh_GeneralPackage(true);
  }
  void TearDown() override {
    SaveFile::SetOps(nullptr);
    frontend::FrontEndTest::TearDown();
  }

  // A table of `rows` cars (model 10 + row, its drawable model the same number, the demo's
  // names and prices); every row but the locked ones opens at level 0, those at level 5.
  void UseCars(int rows, std::initializer_list<int> locked) {
    // The shown car goes with the old table (and the studio set with it: loaded again).
    game->CleanLoadedCar();
    game->LoadGarage();
    delete[] game->m_cars;
    game->m_cars = new CarInfo_Player[rows]();
    game->m_carCount = rows;
    game->m_genericCarCount = rows;
    for (int i = 0; i < rows; ++i) {
      CarInfo_Player& car = game->m_cars[i];
      car.model = kFirstModel + i;
      car.animatedObject = kFirstModel + i;
      car.nameStringId = 1720 + i;
      car.buyPrice = 8000 + 4000 * i;
      car.carType = 1;
    }
    delete[] game->m_unlockTreeA;
    game->m_unlockTreeA = new UnlockNode[2]();
    game->m_unlockTreeACount = 2;
    game->m_unlockTreeA[0].level = 0;
    game->m_unlockTreeA[1].level = kLockLevel;
    for (int i = 0; i < rows; ++i) {
      bool isLocked = false;
      for (int l : locked) isLocked = isLocked || l == i;
      UnlockNode& node = game->m_unlockTreeA[isLocked ? 1 : 0];
      if (node.count < 32) node.entries[node.count++] = UnlockEntry{1, kFirstModel + i, 0};
    }
    ShowCar(0);
  }

  // The car the screens open on (the main menu below sets the garage car to the selected one).
  void ShowCar(int row) {
    game->m_garageCarIndex = row;
    game->m_currentCar = static_cast<unsigned char>(row);
  }

  void Own(std::initializer_list<int> rows) {
    for (int r : rows) profile->m_ownedCars[kFirstModel + r] = 1;
  }

  // Kit 3t + l: type t's level l; effects by category, price 1000 x (level + 1) + 100 x type.
  void FillKits() {
    game->m_tuningKitCount = 30;
    for (int t = 0; t < 10; ++t)
      for (int l = 0; l < 3; ++l) {
        TUNING_KIT& kit = game->m_tuningKits[3 * t + l];
        kit = TUNING_KIT{};
        kit.words[0] = t < 4 ? 0 : (t < 8 ? 1 : 2);
        kit.words[1] = t;
        if (t < 8) kit.words[2 + t % 4] = 5 * (l + 1);
        if (t == 8) kit.words[6] = l + 1;
        if (t == 9) kit.words[7] = l + 1;
        kit.words[8] = 1000 * (l + 1) + 100 * t;
        kit.words[9] = 0;
      }
  }

  // The garage over the main menu (choose mode) or the career hub's place (shop mode),
  // active.
  GS_CarGarageMenu* OpenGarage(bool shop) {
    menu.Push(new GS_MainMenu);
    return Open(new GS_CarGarageMenu(true, shop ? 1205 : 1216, shop ? 1210 : 1045, shop));
  }

  // Saves of the profile ("data.sav") and of the package's results, in order.
  static std::vector<std::string> Saves() { return Saved(); }

  std::string dataDir;
  SaveFileOps ops{};
};

}  // namespace garage

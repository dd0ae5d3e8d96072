// The garage economy on the career fixture: cars, kits, rims, decals, girls, money, and the
// aspect juggling of the garage car.
#include <gtest/gtest.h>

#include "CareerFixture.h"
#include "GameStates/gxGameState.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

namespace {

using kvtest::CareerTest;
using kvtest::KitPrice;
using kvtest::Profile;

// One unit short is refused and the exact price is accepted, so the comparison includes equality.
// The purchase takes the 5000, marks the model as owned and adds the sum to achievement 9.
TEST_F(CareerTest, MoneyEqualToThePriceBuysTheCar) {
  const int price = game->getCarModelPrice(14, 0);
  ASSERT_EQ(price, 5000);
  Profile()->m_money = price - 1;
  EXPECT_FALSE(game->CanBuyCarModel(14, 0));
  Profile()->m_money = price;
  ASSERT_TRUE(game->CanBuyCarModel(14, 0));
  game->BuyCarModel(14, 0);
  EXPECT_EQ(Profile()->m_money, 0);
  EXPECT_TRUE(game->IsCarModelOwned(14, 0));
  EXPECT_FALSE(game->CanBuyCarModel(14, 0));
  EXPECT_EQ(Game::m_achievements[9].current, price);
  EXPECT_EQ(game->GetOwnedCarsCount(), 4);  // with the add-on car
}

TEST_F(CareerTest, AnAddOnCarIsOwnedUnlockedAndFree) {
  // A car is identified by model and package together. The package is read from the table because
  // the add-on's number is not 0, the value that stands for base cars in the other calls.
  const int addOn = game->m_cars[kvtest::kAddOnCar].package;
  EXPECT_TRUE(game->IsCarModelOwned(kvtest::kAddOnModel, addOn));
  EXPECT_FALSE(game->IsCarLocked(kvtest::kAddOnModel, addOn));
  EXPECT_EQ(game->getCarModelPrice(kvtest::kAddOnModel, addOn), 0);
  Profile()->m_money = 100000;
  EXPECT_FALSE(game->CanBuyCarModel(kvtest::kAddOnModel, addOn));
  // Buying an add-on car does nothing: the 100000 stays and the profile's owned entry remains 0.
  // Its ownership therefore comes from the package, not from the profile.
  game->BuyCarModel(kvtest::kAddOnModel, addOn);
  EXPECT_EQ(Profile()->m_money, 100000);
  EXPECT_EQ(Profile()->m_ownedCars[kvtest::kAddOnModel], 0);
  // Unlock-all opens base cars only.
  game->m_unlockAll = 1;
  // The same query answered false before the flag was set. With the flag the add-on car counts as
  // locked, while base model 30, which is in neither tree, opens.
  EXPECT_TRUE(game->IsCarLocked(kvtest::kAddOnModel, addOn));
  EXPECT_FALSE(game->IsCarLocked(30, 0));
}

TEST_F(CareerTest, CarUnlockLevelsFollowBothTrees) {
  // 100 is the answer for a car the tree does not hold, and also for a tree number outside the
  // two, as in {10, 2}. Model 13 sits in the second tree alone, so the first answers -1, which is
  // below every level.
  const struct {
    int model, tree, level;
  } cases[] = {{10, 0, 0}, {12, 0, 5}, {13, 0, -1}, {13, 1, 1}, {12, 1, 100}, {30, 0, 100}, {30, 1, 100}, {10, 2, 100}};
  for (const auto& c : cases) EXPECT_EQ(game->getCarUnlockLevel(c.model, c.tree), c.level) << c.model << "/" << c.tree;
  EXPECT_TRUE(game->IsCarLocked(12, 0));
  EXPECT_FALSE(game->IsCarLocked(13, 0));  // tree B only: never locked
  EXPECT_TRUE(game->IsCarLocked(30, 0));
  // Model 12 asks for level 5 in the first tree, so reaching exactly 5 is enough to open it.
  ReachLevel(5);
  EXPECT_FALSE(game->IsCarLocked(12, 0));
  EXPECT_EQ(game->GetUnlockedCarsCount(), 4);
}

TEST_F(CareerTest, FirstUnlockedCarIsZeroWhenEveryCarIsLocked) {
  EXPECT_EQ(game->GetFirstUnlockedCarId(), 0);  // model 10
  // Model 90 is in no tree, so the whole table is locked. The answer is then 0, the same as when
  // entry 0 is the first open car, and a caller cannot tell the two apart.
  for (int i = 0; i < game->m_carCount; ++i) {
    game->m_cars[i].package = 0;
    game->m_cars[i].model = 90;
  }
  EXPECT_EQ(game->GetFirstUnlockedCarId(), 0);
  // Opening entry 7 alone shows that the function really searches and returns the table index, not
  // the model number 11.
  game->m_cars[7].model = 11;
  EXPECT_EQ(game->GetFirstUnlockedCarId(), 7);
}

TEST_F(CareerTest, AchievementFifteenGivesCarTwentyEight) {
  const int model = game->GetCarModel(28);
  EXPECT_FALSE(game->IsCarModelOwned(model, 0));
  EXPECT_EQ(game->getCarUnlockLevel(model, 0), 100);
  // Clearing the flags stands for an achievement already earned. Ownership and unlocking follow at
  // once, without a purchase and without touching the profile.
  Game::m_achievements[15].flags = 0;
  EXPECT_TRUE(game->IsCarModelOwned(model, 0));
  EXPECT_FALSE(game->IsCarLocked(model, 0));
  EXPECT_EQ(game->getCarUnlockLevel(model, 1), 0);
}

TEST_F(CareerTest, CarTableAccessorsAnswerOutsideTheTable) {
  EXPECT_EQ(game->GetCarModel(3), 13);
  EXPECT_EQ(game->GetCarAnmObject(3), 3);
  EXPECT_EQ(game->GetCarIndex(13), 3);
  EXPECT_EQ(game->GetCarIndex(99), 0);
  // Checked before the bad indices, so it also proves that GetCarIndex answers an unknown model
  // silently. Its 0 is also the index of a real car, unlike the -1 of GetCarModel.
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(game->GetCarModel(-1), -1);
  EXPECT_EQ(game->GetCarModel(game->m_carCount), -1);
  EXPECT_EQ(Asserts("GetCarModel"), 2);
  EXPECT_EQ(game->GetCarBuyPrice(1000), 0);
  EXPECT_EQ(game->GetCarAnmObject(-4), -1);
}

// ------------------------------------------------------------------ kits

TEST_F(CareerTest, TheTableWalkAgreesWithThreeTPlusL) {
  // Kits lie in the table by type and then level, three levels to a type: type 5, level 2 is kit
  // 17. The neighbouring category is valid but does not own the type, so the lookup gives -1
  // without an assertion.
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) {
      const int category = content::CfgKitCategory(t);
      EXPECT_EQ(game->GetTuningKitIndex(category, t, l), 3 * t + l);
      EXPECT_EQ(game->GetTuningKit(category, t, l), &game->m_tuningKits[3 * t + l]);
      EXPECT_EQ(game->GetTuningKitIndex((category + 1) % 3, t, l), -1);
    }
  EXPECT_EQ(game->GetTuningKitIndex(0, 0, 3), -1);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  // Categories and types outside the tables are asserted, unlike level 3 above, which simply finds
  // nothing. GetTuningKit turns the -1 into a null pointer.
  EXPECT_EQ(game->GetTuningKitIndex(3, 0, 0), -1);
  EXPECT_EQ(game->GetTuningKit(0, 10, 0), nullptr);
  EXPECT_EQ(game->GetTuningKitIndex(-1, -1, 0), -1);
  EXPECT_EQ(Asserts("GetTuningKitIndex"), 3);
  // The ten types split 4, 4 and 2 over the categories; with three levels each that makes 12, 12
  // and 6 kits, 30 in all.
  const int kits[3] = {12, 12, 6}, types[3] = {4, 4, 2};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(game->GetTuningCategoryKitsCount(c), kits[c]);
    EXPECT_EQ(game->GetTuningCategoryTypesCount(c), types[c]);
  }
}

TEST_F(CareerTest, BuyingAKitChargesOnceAndEquippingKeepsOneLevel) {
  const int model = 10;
  // Exactly the sum of the three prices, so the balance ends at 0 only if each kit is charged
  // once. The second purchase of level 2 must be refused and leave the money alone.
  Profile()->m_money = KitPrice(5, 2) + KitPrice(5, 0) + KitPrice(5, 1);
  EXPECT_EQ(game->EquipTuningKit(model, 1, 5, 2), 0);
  EXPECT_EQ(game->BuyTuningKit(model, 1, 5, 2), 1);
  EXPECT_EQ(game->BuyTuningKit(model, 1, 5, 2), 0);
  EXPECT_EQ(Profile()->m_money, KitPrice(5, 0) + KitPrice(5, 1));
  EXPECT_EQ(game->BuyTuningKit(model, 1, 5, 0), 1);
  EXPECT_EQ(game->BuyTuningKit(model, 1, 5, 1), 1);
  EXPECT_EQ(Profile()->m_money, 0);
  // Points into the profile, so later changes show through it. A kit takes two bytes, and the
  // second, at 2 * kit + 1, marks it as fitted. Levels 0 to 2 of type 5 are kits 15 to 17.
  const unsigned char* kits = Profile()->m_tuningKits[model];
  EXPECT_EQ(game->EquipTuningKit(model, 1, 5, 0), 1);
  EXPECT_EQ(game->EquipTuningKit(model, 1, 5, 1), 1);
  // Fitting one level takes off the others of the same type, so after the third call only kit 17
  // is marked.
  EXPECT_EQ(game->EquipTuningKit(model, 1, 5, 2), 1);
  EXPECT_EQ(kits[2 * 15 + 1], 0);
  EXPECT_EQ(kits[2 * 16 + 1], 0);
  EXPECT_EQ(kits[2 * 17 + 1], 1);
  // Out of money, a model above 99, a kit not in the table.
  EXPECT_EQ(game->BuyTuningKit(model, 1, 6, 0), 0);
  EXPECT_EQ(game->BuyTuningKit(100, 1, 5, 0), 0);
  EXPECT_EQ(game->EquipTuningKit(-1, 1, 5, 0), 0);
  // Type 5 belongs to category 1, so asking for it under category 0 finds no kit, just as level 3
  // below finds none. Refusals answer 0, and only one call to each function here also logs an
  // assertion.
  EXPECT_EQ(game->BuyTuningKit(model, 0, 5, 0), 0);
  EXPECT_EQ(game->EquipTuningKit(model, 1, 5, 3), 0);
  EXPECT_EQ(Asserts("BuyTuningKit"), 1);
  EXPECT_EQ(Asserts("EquipTuningKit"), 1);
}

TEST_F(CareerTest, KitLocksAndUnlockValues) {
  // The argument orders differ: this one takes category, type and level, while
  // getTuningUnlockValue takes type, level and tree. Both lines are about type 1, level 2.
  EXPECT_TRUE(game->IsTuningKitLocked(0, 1, 2));
  EXPECT_EQ(game->getTuningUnlockValue(1, 2, 0), 100);
  ReachLevel(5);
  game->UpdateTracksUnlocking(0, 0);
  EXPECT_FALSE(game->IsTuningKitLocked(0, 1, 2));
  // The value was 100 before level 5 was reached and is 5 now. The first tree opens by level and
  // the second by events won, which is why the next checks set m_eventsWon.
  EXPECT_EQ(game->getTuningUnlockValue(1, 2, 0), 5);
  EXPECT_EQ(game->getTuningUnlockValue(0, 1, 1), 100);
  Profile()->m_eventsWon = 1;
  EXPECT_EQ(game->getTuningUnlockValue(0, 1, 1), 1);
  // A tree number outside the two gives 100 without an assertion, unlike the type 10 below, which
  // is logged.
  EXPECT_EQ(game->getTuningUnlockValue(0, 1, 5), 100);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(game->getTuningUnlockValue(10, 0, 0), 100);
  EXPECT_EQ(Asserts("getTuningUnlockValue"), 1);
  EXPECT_TRUE(game->IsTuningKitLocked(2, 1, 0));  // no such kit: locked
  EXPECT_EQ(Asserts("IsTuningKitLocked"), 1);
  // With 30 kits the last index is 29, so 30 is the first one outside.
  EXPECT_EQ(game->GetTuningKitUnlockLevel(30), 100);
  EXPECT_EQ(game->GetTuningKitUnlockLevel(-1), 100);
  EXPECT_EQ(Asserts("GetTuningKitUnlockLevel"), 2);
  game->m_unlockAll = 1;
  EXPECT_FALSE(game->IsTuningKitLocked(0, 3, 2));
}

TEST(GarageVocabulary, KitIconsAndTypeNames) {
  // Both samples fit 5 + 3 * type + level: 5 + 27 + 2 = 34, and 5 for the very first kit.
  EXPECT_EQ(Game::GetIconForTuningKit(2, 9, 2), 34);
  EXPECT_EQ(Game::GetIconForTuningKit(0, 0, 0), 5);
  // The name numbers do not run in step with the types (5 gives 1595, 6 gives 1221), so they
  // cannot be computed. A type asked for under the wrong category gives -1.
  const struct {
    int category, type, name;
  } cases[] = {{0, 0, 1587}, {0, 3, 1590}, {1, 4, 1591}, {1, 5, 1595}, {1, 6, 1221}, {1, 7, 1594},
               {2, 8, 1599}, {2, 9, 1598}, {0, 4, -1}, {1, 3, -1},  {2, 10, -1},  {3, 8, -1}, {-1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(Game::GetTuningTypeNameStringIdx(c.category, c.type), c.name);
}

// ------------------------------------------------------------------ rims, decals, girls, money

TEST_F(CareerTest, RimsAndDecalsFollowTheTrees) {
  EXPECT_EQ(game->getRimsUnlockLevel(0), 0);
  EXPECT_FALSE(game->IsRimsLocked(0));
  EXPECT_EQ(game->getRimsUnlockLevel(1), 0);
  EXPECT_EQ(game->getRimsUnlockLevel(3), 100);
  EXPECT_TRUE(game->IsRimsLocked(3));
  EXPECT_EQ(game->getDecalUnlockLevel(0, 0), 0);
  EXPECT_EQ(game->getDecalUnlockLevel(0, 1), 100);
  // Decal 0 is locked although the first tree answers 0 for it. It opens further down, once three
  // events are won and the second tree's answer falls from 100 to 3.
  EXPECT_TRUE(game->IsDecalLocked(0));
  EXPECT_FALSE(game->IsDecalLocked(2));
  // An index past the decals counts as unlocked here, and the later assertion count of 0 shows
  // that it does so silently.
  EXPECT_FALSE(game->IsDecalLocked(50));
  EXPECT_EQ(game->GetUnlockedDecals(), 1);
  Profile()->m_eventsWon = 3;
  EXPECT_EQ(game->getRimsUnlockLevel(4), -1);
  EXPECT_FALSE(game->IsRimsLocked(4));
  EXPECT_EQ(game->getDecalUnlockLevel(5, 0), -1);
  EXPECT_EQ(game->getDecalUnlockLevel(5, 1), 1);
  EXPECT_EQ(game->getDecalUnlockLevel(0, 1), 3);
  EXPECT_FALSE(game->IsDecalLocked(0));
  EXPECT_EQ(game->GetUnlockedDecals(), 3);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(game->getRimsUnlockLevel(25), 100);
  EXPECT_EQ(game->getDecalUnlockLevel(-1, 0), 100);
  EXPECT_EQ(Asserts("getRimsUnlockLevel") + Asserts("getDecalUnlockLevel"), 2);
}

TEST_F(CareerTest, GirlsUnlockByTheComputedLevel) {
  EXPECT_EQ(game->GetUnlockedGirlsCount(), 0);  // 0 points are below the first threshold
  Profile()->m_totalPoints = kvtest::Threshold(10);  // not stored as the completion level
  EXPECT_EQ(game->GetUnlockedGirlsCount(), 3);
  // The girls are numbered 0 to 4, so 5 is the first index outside and must read as locked.
  EXPECT_FALSE(game->IsGirlUnlocked(5));
  EXPECT_EQ(game->getGirlUnlockLevel(4), 40);
  EXPECT_EQ(game->getGirlUnlockLevel(-1), 0);
  Profile()->m_selectedGirl = 2;
  EXPECT_FLOAT_EQ(game->GetGirlBonus(1), 0.31f);
  // Selections outside the five girls give no bonus instead of reading past the table.
  for (int girl : {255, -1, 5}) {
    Profile()->m_selectedGirl = girl;
    EXPECT_EQ(game->GetGirlBonus(0), 0.0f) << girl;
  }
  game->m_unlockAll = 1;
  EXPECT_EQ(game->GetUnlockedGirlsCount(), 5);
}

TEST_F(CareerTest, MoneyAndPointsAreCapped) {
  // Points and money are capped separately at 210,000,000: one above comes down, and the exact
  // limit stays. There is no lower bound, so -7 remains.
  const struct {
    int points, money, cappedPoints, cappedMoney;
  } cases[] = {{300000000, 210000001, 210000000, 210000000},
               {210000000, 210000000, 210000000, 210000000},
               {5, -7, 5, -7}};
  for (const auto& c : cases) {
    Profile()->m_totalPoints = c.points;
    Profile()->m_money = c.money;
    game->LimitArcadeMoney();
    EXPECT_EQ(Profile()->m_totalPoints, c.cappedPoints);
    EXPECT_EQ(Profile()->m_money, c.cappedMoney);
    EXPECT_EQ(game->GetPlayerMoney(), c.cappedMoney);
  }
}

// ------------------------------------------------------------------ the garage car

class StackState : public gxGameState {
 public:
  explicit StackState(int id) : m_id(id) {}
  // The refresh asks the states on the stack what kind they are, so answering to one id is enough
  // to stand in for a real menu.
  int isKindOf(int id) override { return id == m_id; }
  void Update() override {}
  int m_id;
};

// Paint lives in three places: the profile's slot for each car, m_editedAspect for the car on
// show, and m_raceAspects[0] for the race. RefreshLoadedCar saves the edited paint to the old
// car's slot before loading the new car's, and the tests follow values through that path.
class GarageCarTest : public CareerTest {
 protected:
  CCarAspect Painted(float hue, int decal) {
    CCarAspect a;
    a.m_groups[0][0] = hue;
    a.m_groups[2][1] = 0.5f;
    a.m_decal = static_cast<signed char>(decal);
    return a;
  }
  // Compares the floats byte by byte, which suits values that were copied and not computed.
  // m_pending is left out, since it tells what still has to be applied and not how the car looks.
  static bool SameLook(const CCarAspect& a, const CCarAspect& b) {
    return std::memcmp(a.m_groups, b.m_groups, sizeof a.m_groups) == 0 && a.m_decal == b.m_decal;
  }
  static bool HasDefaultColours(const CCarAspect& a) {
    return std::memcmp(a.m_groups, CCar::kDefaultColors, sizeof a.m_groups) == 0 && a.m_decal == -1;
  }
  void Push(int id) {
    auto* s = new StackState(id);
    s->SetGame(game);
    game->PushState(s);
  }
};

TEST_F(GarageCarTest, SwitchingCarsKeepsEachCarsPaint) {
  // With the reset byte set, the refresh would overwrite aspects with defaults, so it is cleared
  // wherever stored paint is to be seen.
  game->m_resetAspects = 0;
  Profile()->m_storedAspects[0] = {};
  CCarAspect first = Painted(40.0f, 3);
  first.SaveTo(0, false);
  game->RefreshLoadedCar(0);
  ASSERT_NE(game->m_loadedCar, nullptr);
  // This is 0 for table entry 0, whose game model is 10. The garage car's m_model further down
  // holds the game model instead, 11 for entry 1.
  EXPECT_EQ(game->m_loadedCar->m_modelId, 0);
  EXPECT_TRUE(SameLook(game->m_editedAspect, first));
  EXPECT_EQ(game->m_carPainted, 1);
  EXPECT_EQ(game->m_carLoading, 0);
  // Painted: every pending part applied to the car.
  EXPECT_TRUE(SameLook(game->m_loadedCar->m_aspect, first));
  EXPECT_EQ(game->m_loadedCar->m_aspect.m_pending, 0);
  EXPECT_EQ(game->m_loadedCar->m_decalTexture, 24003);

  // The menus change the paint; the next car has an empty slot.
  game->m_editedAspect.m_groups[1][0] = 77.0f;
  // The edited 77 must reach slot 0 before entry 1's paint replaces it; in the other order the
  // player's change would be lost.
  game->RefreshLoadedCar(1);
  EXPECT_EQ(Profile()->m_storedAspects[0].groups[1][0], 77.0f);
  EXPECT_TRUE(HasDefaultColours(game->m_editedAspect));
  ASSERT_NE(game->m_garageCar, nullptr);
  EXPECT_EQ(game->m_garageCar->m_model, 11);

  game->RefreshLoadedCar(0);
  EXPECT_EQ(game->m_editedAspect.m_groups[1][0], 77.0f);
  EXPECT_EQ(game->m_editedAspect.m_decal, 3);
  // The same car again changes nothing.
  game->m_editedAspect.m_groups[3][0] = 5.0f;
  game->RefreshLoadedCar(0);
  EXPECT_EQ(game->m_editedAspect.m_groups[3][0], 5.0f);
}

TEST_F(GarageCarTest, TheResetByteResetsShownAndRaceAspects) {
  game->m_resetAspects = 1;
  game->m_editedAspect = Painted(10.0f, 4);
  game->m_raceAspects[0] = Painted(20.0f, 5);
  game->m_loadedCar = new CarSceneObject(0, 0);
  game->m_loadedCar->m_modelId = 7;
  game->RefreshLoadedCar(2);
  // The byte is cleared once used, so the next refresh does not reset the aspects again.
  EXPECT_EQ(game->m_resetAspects, 0);
  EXPECT_EQ(game->m_raceAspects[0].m_groups[0][0], 190.0f);
  EXPECT_EQ(game->m_raceAspects[0].m_decal, -1);
  // The car shown before kept the paint it had; the new one has its defaults.
  EXPECT_EQ(Profile()->m_storedAspects[7].groups[0][0], 10.0f);
  EXPECT_TRUE(HasDefaultColours(game->m_editedAspect));
}

TEST_F(GarageCarTest, ALockedCarShowsUnpainted) {
  game->RefreshLoadedCar(5);  // model 15: in no tree
  ASSERT_NE(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_carPainted, 0);
  // The parts stay pending because nothing was applied, in contrast to the 0 of a painted car.
  EXPECT_NE(game->m_loadedCar->m_aspect.m_pending, 0);
  EXPECT_EQ(game->m_loadedCar->m_decalTexture, -1);
}

TEST_F(GarageCarTest, TheRaceAspectLoadsOnlyInTheListedSituations) {
  CCarAspect stored = Painted(123.0f, 6);
  for (int car = 0; car < 4; ++car) stored.SaveTo(car, false);
  // The marker differs from the stored paint, so the race aspect shows whether it was overwritten
  // or left alone.
  const CCarAspect marker = Painted(9.0f, 1);
  // States are pushed left to right, so the last one is on top. The top state decides first: the
  // garage needs the main menu below it, and the resume manager loads unless the new-cars state
  // lies below.
  const struct {
    std::vector<int> stack;
    bool loads;
  } cases[] = {
      {{}, false},
      {{STATE_MAIN_MENU, STATE_GARAGE}, true},
      {{STATE_LOAD_MAIN_MENU}, true},
      {{STATE_GARAGE, STATE_LOAD_MAIN_MENU}, true},
      {{STATE_LOAD_MAIN_MENU, STATE_GARAGE}, false},
      {{STATE_GARAGE, STATE_RESUME_MANAGER}, true},
      {{STATE_NEW_CARS, STATE_RESUME_MANAGER}, false},
      {{STATE_RESUME_MANAGER}, true},
      {{STATE_GARAGE}, false},
  };
  game->m_resetAspects = 0;
  int car = 0;
  for (const auto& c : cases) {
    game->ClearStateStack(false);
    for (int id : c.stack) Push(id);
    game->m_raceAspects[0] = marker;
    game->RefreshLoadedCar(car);
    // Alternates between two cars, because asking for the car already shown does nothing and would
    // make a loading case look like a failure.
    car = car == 0 ? 1 : 0;
    EXPECT_EQ(SameLook(game->m_raceAspects[0], stored), c.loads) << c.stack.size();
    if (!c.loads) {
      EXPECT_TRUE(SameLook(game->m_raceAspects[0], marker));
    }
  }
  game->ClearStateStack(false);
}

TEST_F(GarageCarTest, CarsOutsideTheTableShowNothing) {
  // -1 and the table's size are the nearest indices outside it. 1 << 30 is big enough for a 32-bit
  // offset computed from it to overflow.
  for (int car : {-1, game->m_carCount, 1 << 30}) game->RefreshLoadedCar(car);
  EXPECT_EQ(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_garageCar, nullptr);
}

TEST_F(GarageCarTest, AModelARacerUsesStaysInGame) {
  game->RefreshLoadedCar(3);
  EXPECT_FALSE(game->IsGarageCarModelUsedIngame());
  game->m_scene = new Scene;
  CarSceneObject racer(0, 0);
  racer.m_modelId = 3;
  game->m_scene->m_racerObjects[4] = &racer;
  EXPECT_FALSE(game->IsGarageCarModelUsedIngame());  // both car lists empty
  // The racer in slot 4 is ignored until the scene counts a police car; filling the slot alone is
  // not enough.
  game->m_scene->m_policeCount = 1;
  EXPECT_TRUE(game->IsGarageCarModelUsedIngame());
  // Model 3 from another package is a different car, so the match needs both numbers.
  racer.m_packageIndex = 1;
  EXPECT_FALSE(game->IsGarageCarModelUsedIngame());
  // The racer is a local object, so the scene's pointer to it is cleared before it goes out of
  // scope.
  game->m_scene->m_racerObjects[4] = nullptr;
  game->CleanLoadedCar();
  EXPECT_EQ(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_garageCar, nullptr);
}

}  // namespace

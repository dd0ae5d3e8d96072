// The decals and rims screens on the harness: the arrows' walks over no decal and 0-18 past
// the locked ones (a round with everything locked ends on no decal), the tap interval on the
// virtual clock, the decal texture given back as a step leaves it, the look applied again on
// entry, the rims number touching no byte of the look, and the back tab's save.
#include <cstring>
#include <initializer_list>

#include "GarageFixture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_SelectCarDecalsMenu.h"
#include "Menu/GS_SelectCarRimsMenu.h"
#include "Scene/CarSceneObject.h"

namespace {

using garage::GarageTest;
using garage::Saved;

constexpr int kPrevRect = 1, kNextRect = 2;  // after the one tab

class DecalsMenuTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);
    game->m_editedAspect.Reset();
    game->m_editedAspect.m_pending = 0;
    profile->m_eventsWon = 0;
    UnlockDecals({});
  }
  // The second tree opens exactly these decals at no event won.
  void UnlockDecals(std::initializer_list<int> decals) {
    delete[] game->m_unlockTreeB;
    game->m_unlockTreeB = new UnlockNode[1]();
    game->m_unlockTreeBCount = 1;
    for (int d : decals) game->m_unlockTreeB[0].entries[game->m_unlockTreeB[0].count++] = UnlockEntry{3, d, 0};
  }
  template <class T>
  T* OpenOver(T* screen) {
    menu.Push(new GS_MainMenu);
    return Open(screen);
  }
  // One arrow tap past the tap interval.
  void Step(GS_CarLookStepMenu* s, int rect) {
    menu.AdvanceClock(GS_CarLookStepMenu::kTapInterval);
    s->DoAction(rect, 0);
  }
  signed char& Decal() { return game->m_editedAspect.m_decal; }
};

TEST_F(DecalsMenuTest, TheArrowsWalkPastLockedDecalsAndWrapThroughNoDecal) {
  struct Case {
    std::initializer_list<int> unlocked;
    int from, rect, expected;
  };
  const Case cases[] = {
      {{0, 1, 5}, -1, kPrevRect, 5},   // the highest unlocked below 18
      {{0, 1, 5}, 5, kNextRect, -1},   // past the locked 6-18
      {{0, 1, 5}, -1, kNextRect, 0},
      {{0, 1, 5}, 1, kNextRect, 5},
      {{0, 1, 5}, 0, kPrevRect, -1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, -1, kPrevRect, 18},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 18, kNextRect, -1},
      {{}, -1, kPrevRect, -1},  // everything locked: back on no decal
      {{}, -1, kNextRect, -1},
      {{}, 7, kNextRect, -1},   // a stored locked decal leaves for no decal
  };
  auto* s = OpenOver(new GS_SelectCarDecalsMenu(true));
  for (const Case& c : cases) {
    UnlockDecals(c.unlocked);
    Decal() = static_cast<signed char>(c.from);
    menu.ClearRecords();
    Step(s, c.rect);
    EXPECT_EQ(Decal(), c.expected) << c.from << " rect " << c.rect;
    EXPECT_EQ(game->m_editedAspect.m_pending, CCarAspect::kPendingAll);
    EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
    menu.Frames(1);  // applied
  }
}

TEST_F(DecalsMenuTest, ATapWithinHalfASecondOfTheLastIsIgnored) {
  UnlockDecals({0, 1, 2});
  auto* s = OpenOver(new GS_SelectCarDecalsMenu(true));
  Step(s, kNextRect);
  ASSERT_EQ(Decal(), 0);
  menu.AdvanceClock(499);
  s->DoAction(kNextRect, 0);
  EXPECT_EQ(Decal(), 0);
  menu.AdvanceClock(1);
  s->DoAction(kNextRect, 0);
  EXPECT_EQ(Decal(), 1);
}

TEST_F(DecalsMenuTest, AStepGivesBackTheOldDecalsTextureAndEntryAppliesTheStoredLook) {
  UnlockDecals({0, 1, 2});
  game->m_editedAspect.m_groups[0][0] = 42.0f;  // stored, never applied
  Decal() = 1;
  auto* s = OpenOver(new GS_SelectCarDecalsMenu(true));
  ASSERT_NE(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_loadedCar->m_aspect.m_groups[0][0], 42.0f) << "the pending apply of the creation";
  EXPECT_EQ(game->m_loadedCar->m_aspect.m_decal, 1);
  EXPECT_EQ(game->m_raceAspects[0].m_decal, 1);

  Decal() = 0;
  Step(s, kNextRect);  // to 1: its texture loaded and swapped in
  menu.Frames(1);
  EXPECT_EQ(game->m_loadedCar->m_decalTexture, 24001);
  CTextureInfo* one = g_pTexLib->GetTexture(24001, 0);
  ASSERT_NE(one, nullptr);
  ASSERT_TRUE(g_pTexLib->IsOwnTexture(one->m_texture));
  Step(s, kNextRect);
  EXPECT_EQ(one->m_texture, nullptr) << "decal 1's texture freed";
  menu.Frames(1);
  EXPECT_EQ(game->m_loadedCar->m_decalTexture, 24002);

  // From no decal nothing is freed: the plain texture and decal 2's stay.
  Decal() = -1;
  game->m_editedAspect.m_pending = CCarAspect::kPendingAll;
  menu.Frames(1);
  CTextureInfo* plain = g_pTexLib->GetTexture(24000, 0);
  ASSERT_NE(plain, nullptr);
  Texture* const before = plain->m_texture;
  s->UnloadDecalTexture();
  EXPECT_EQ(plain->m_texture, before);
  // A stored decal outside 0-18 names no texture either.
  Decal() = 40;
  s->UnloadDecalTexture();
  EXPECT_EQ(plain->m_texture, before);
}

TEST_F(DecalsMenuTest, BackStoresTheLookInTheFirstTableOnlyAndTheBackKeyTakesIt) {
  UnlockDecals({0, 1});
  for (bool key : {false, true}) {
    auto* s = OpenOver(new GS_SelectCarDecalsMenu(true));
    Step(s, kNextRect);
    Step(s, kNextRect);
    menu.Frames(1);
    ASSERT_EQ(Decal(), 1);
    profile->m_storedAspects[kFirstModel] = StoredAspect{};
    profile->m_confirmedAspects[kFirstModel] = StoredAspect{};
    Saved().clear();
    if (key)
      menu.Back();
    else
      TapRect(s, 0);
    menu.Frames(2);
    EXPECT_EQ(profile->m_storedAspects[kFirstModel].decal, 1) << key;
    EXPECT_EQ(profile->m_confirmedAspects[kFirstModel].decal, 0) << "untouched (zero), " << key;
    EXPECT_EQ(profile->m_confirmedAspects[kFirstModel].groups[0][0], 0.0f) << key;
    ASSERT_FALSE(Saved().empty()) << key;
    EXPECT_EQ(Saved().front(), "data.sav");
    EXPECT_GT(FramesUntilTop(STATE_MAIN_MENU), 0) << key;
    game->ClearStateStack(false);
    Decal() = -1;
  }
}

TEST_F(DecalsMenuTest, TheRimsArrowsStepTheScreensNumberAndChangeNoByteOfTheLook) {
  // Rims 3 and 7 open at level 0 (the screen's numbers 2 and 6); no rims (0) always.
  profile->m_completionLevel = 0;
  UnlockNode& start = game->m_unlockTreeA[0];
  ASSERT_EQ(start.level, 0);
  start.entries[start.count++] = UnlockEntry{4, 3, 0};
  start.entries[start.count++] = UnlockEntry{4, 7, 0};
  auto* r = OpenOver(new GS_SelectCarRimsMenu(true));
  EXPECT_EQ(r->m_rims, -1);
  menu.Frames(1);
  unsigned char before[CCarAspect::kStoredSize];
  game->m_editedAspect.SaveToStream(before);
  const unsigned char pending = game->m_editedAspect.m_pending;
  const int walk[][2] = {{kNextRect, 2}, {kNextRect, 6}, {kNextRect, -1}, {kPrevRect, 6}, {kPrevRect, 2}, {kPrevRect, -1}};
  for (const auto& [rect, expected] : walk) {
    Step(r, rect);
    EXPECT_EQ(r->m_rims, expected);
    menu.Frames(1);
  }
  unsigned char after[CCarAspect::kStoredSize];
  game->m_editedAspect.SaveToStream(after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(game->m_editedAspect.m_pending, pending);
  // No back key here.
  menu.Back();
  menu.Frames(20);
  EXPECT_EQ(game->CurrentState(), r);
}

TEST(CarLookStep, ARoundWithEverythingRefusedEndsOnNoChoice) {
  int asked = 0;
  const auto refuseAll = [&asked](int) {
    ++asked;
    return true;
  };
  EXPECT_EQ(GS_CarLookStepMenu::Step(-1, 1, refuseAll), -1);
  EXPECT_EQ(asked, 20);
  EXPECT_EQ(GS_CarLookStepMenu::Step(3, -1, refuseAll), -1);
}

}  // namespace

// The debug property registry: cursor moves with and without the category filter, bounds,
// categories, the empty registry, the touch moves and the overlay.
#include "CProperty.h"

#include <gtest/gtest.h>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/EngineGlobals.h"
#include "support/GLFixture.h"
#include "support/PixelRows.h"
#include "support/LogCapture.h"

namespace {

// The registry, the current category and the enabled flag are static, so they are cleared before
// as well as after a test. The tests count on their first property having index 0.
class PropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CProperty::ReleaseMemory();
    CProperty::s_currentCategory = 0;
    CProperty::enabled = 0;
  }
  void TearDown() override {
    CProperty::ReleaseMemory();
    CProperty::s_currentCategory = 0;
    CProperty::enabled = 0;
  }
  // The constructor itself enters the property in the registry, at the next index, so a caller
  // needs the returned pointer just to look at the property later.
  static CProperty* Add(int category, int value = 0, int step = 1, int lo = -1000, int hi = 1000) {
    return new CProperty(category, "desc", "name", value, step, lo, hi);
  }
};

TEST_F(PropertyTest, FilteredMovesStayInTheCategoryAndComeBack) {
  CProperty::s_currentCategory = 3;
  Add(3);
  Add(1);
  Add(3);
  // Indexes 0 and 2 are of category 3 and index 1 is not, so a filtered step goes from 0 to 2 and
  // round to 0, while an unfiltered one stops at 1.
  EXPECT_EQ(CProperty::GoToFirstProperty(), 0);
  EXPECT_EQ(CProperty::NextProperty(true), 2);
  EXPECT_EQ(CProperty::NextProperty(true), 0);
  EXPECT_EQ(CProperty::NextProperty(false), 1);
  CProperty::s_currentProperty = 0;
  EXPECT_EQ(CProperty::PrevProperty(true), 2);
  EXPECT_EQ(CProperty::PrevProperty(false), 1);
  // A category holding one property: the filtered move comes back to it.
  CProperty::s_currentCategory = 1;
  EXPECT_EQ(CProperty::GoToFirstProperty(), 1);
  EXPECT_EQ(CProperty::NextProperty(true), 1);
  EXPECT_EQ(CProperty::PrevProperty(true), 1);
  // No property of the category: the first move lands beside and comes back.
  CProperty::s_currentCategory = 0;
  EXPECT_EQ(CProperty::GoToFirstProperty(), 0);
  EXPECT_EQ(CProperty::NextProperty(true), 0);
}

TEST_F(PropertyTest, ValuesStopAtTheirBoundsAndRegistrationKeepsTheDefault) {
  CProperty* up = Add(0, 95, 10, 0, 100);
  CProperty* down = Add(0, 5, 10, 0, 100);
  CProperty::s_currentProperty = 0;
  // 95 + 10 is cut to the upper bound 100, and further down 5 - 10 to the lower bound 0. The
  // indexed Inc and Dec go on from those values: 0 + 10 = 10 and 100 - 10 = 90.
  EXPECT_EQ(CProperty::IncCurrent(), 100);
  EXPECT_EQ(CProperty::IncCurrent(), 100);
  EXPECT_EQ(up->m_default, 95);
  CProperty::s_currentProperty = 1;
  EXPECT_EQ(CProperty::DecCurrent(), 0);
  EXPECT_EQ(down->m_value, 0);
  EXPECT_EQ(CProperty::Inc(1), 10);
  EXPECT_EQ(CProperty::Dec(0), 90);
  EXPECT_EQ(CProperty::GetProp(1), down);
  EXPECT_EQ(CProperty::GetCurrentProp(), down);
  EXPECT_EQ(CProperty::GetProp(2), nullptr);
  EXPECT_EQ(CProperty::GetProp(-1), nullptr);
}

TEST_F(PropertyTest, CategoriesWrapAndNameTheirCategory) {
  // The categories run from 0 to 3, so the move on from 3 wraps to 0 and the move back returns to
  // 3.
  CProperty::s_currentCategory = 3;
  EXPECT_EQ(CProperty::NextCategory(), 0);
  EXPECT_STREQ(CProperty::GetCurrentCategoryName(), "Property Display");
  EXPECT_EQ(CProperty::PrevCategory(), 3);
  EXPECT_STREQ(CProperty::GetCurrentCategoryName(), "Cheats");
  EXPECT_EQ(CProperty::PrevCategory(), 2);
  EXPECT_STREQ(CProperty::GetCurrentCategoryName(), "General Offsets");
  // A category out of range still gets a name, that of category 0.
  CProperty::s_currentCategory = 9;
  EXPECT_STREQ(CProperty::GetCurrentCategoryName(), "Property Display");
}

TEST_F(PropertyTest, EmptyRegistryAnswersZeroAndNoProperty) {
  for (bool filter : {false, true}) {
    EXPECT_EQ(CProperty::NextProperty(filter), 0);
    EXPECT_EQ(CProperty::PrevProperty(filter), 0);
  }
  EXPECT_EQ(CProperty::GoToFirstProperty(), 0);
  EXPECT_EQ(CProperty::GetCurrentProp(), nullptr);
  EXPECT_EQ(CProperty::IncCurrent(), 0);
  EXPECT_EQ(CProperty::DecCurrent(), 0);
  // Index 5 has no property behind it, so the answer is 0.
  EXPECT_EQ(CProperty::Inc(5), 0);
  CProperty::enabled = 1;
  CProperty::DrawEditableProperties();  // no registry: nothing
  CProperty::ReleaseMemory();
  EXPECT_EQ(CProperty::s_props, nullptr);
}

TEST_F(PropertyTest, RegistryRefusesTheThousandAndFirst) {
  for (int i = 0; i < CProperty::kMaxProps; ++i) Add(0, i);
  kvtest::LogCapture log;
  // The object is built even though the registry is full, but it is not registered: the count
  // stays put, one ASSERT line is logged and the caller has to delete it.
  CProperty* extra = Add(0, -1);
  EXPECT_EQ(CProperty::s_numProps, CProperty::kMaxProps);
  EXPECT_EQ(log.Count("ASSERT"), 1);
  delete extra;  // not the registry's
  CProperty::s_currentProperty = CProperty::kMaxProps - 1;
  EXPECT_EQ(CProperty::NextProperty(false), 0);
}

// A state with one rectangle per editor move (ids 1 to 9, 60 pixels wide in a row).
class RectState : public gxGameState {
 public:
  RectState() {
    CreateRects(9);
    for (int id = 1; id <= 9; ++id) AddRectangle(id, 60 * (id - 1), 0, 50, 50);
  }
  void Update() override {}
};

TEST_F(PropertyTest, ReleasedRectanglesMoveTheCursorOnlyWhileEnabled) {
  kvtest::EngineGlobals globals;
  CProperty::s_currentCategory = 1;
  Add(1, 10, 5);
  Add(2, 0);
  Add(1, 20, 5);
  RectState state;
  // Aims at the middle of a rectangle: id 4 starts at x 180 and is 50 wide, so the point is (205,
  // 25).
  auto release = [&](int id) {
    CTouchScreen::s_tMouseX = static_cast<short>(60 * (id - 1) + 25);
    CTouchScreen::s_tMouseY = 25;
    state.ProcessOnMouseButtonUp();
  };
  release(4);
  EXPECT_EQ(CProperty::s_currentProperty, 0) << "disabled: nothing moves";
  CProperty::enabled = 1;
  // Index 1 is of category 2, so the cursor goes from 0 past it to 2.
  release(4);
  EXPECT_EQ(CProperty::s_currentProperty, 2);
  // The value moves by the property's own step: 20 + 5 is 25, then two steps down give 15.
  release(7);
  EXPECT_EQ(CProperty::GetProp(2)->m_value, 25);
  release(6);
  release(6);
  EXPECT_EQ(CProperty::GetProp(2)->m_value, 15);
  release(3);
  EXPECT_EQ(CProperty::s_currentProperty, 0);
  release(9);
  EXPECT_EQ(CProperty::s_currentProperty, 2);
  // A change of category also moves the cursor to the first property of the new one, here index 1.
  release(1);
  EXPECT_EQ(CProperty::s_currentCategory, 2);
  EXPECT_EQ(CProperty::s_currentProperty, 1);
  release(8);
  EXPECT_EQ(CProperty::s_currentCategory, 1);
  EXPECT_EQ(CProperty::s_currentProperty, 0);
  release(2);
  EXPECT_EQ(CProperty::s_currentCategory, 2);
}

// The overlay draws its five lines at x 180 from y 70, 15 pixels apart, only while enabled.
class OverlayState : public gxGameState {
 public:
  void Update() override {}
  void Render() override {
    // Paints the screen black first, so that light pixels found later come from the overlay and
    // not from an earlier picture.
    g_pLib3D->setColor(0xFF000000);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    CProperty::DrawEditableProperties();
  }
};

class PropertyOverlay : public kvtest::GLTest {
 protected:
  void TearDown() override {
    CProperty::ReleaseMemory();
    CProperty::enabled = 0;
    CProperty::s_currentCategory = 0;
  }
};

TEST_F(PropertyOverlay, FiveLinesWhileEnabled) {
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(13, true, 0);
  CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true);
  // Empties the registry after the demo has started, so that it holds just the property made next.
  CProperty::ReleaseMemory();
  new CProperty(0, "top speed factor", "SPEED", 42, 2, 0, 100);
  demo.game()->PushState(new OverlayState);
  demo.Frame();
  EXPECT_EQ(kvtest::LightRows(kvtest::ReadScreen(), 180, 500, 60, 160, 160), 0) << "disabled";
  CProperty::enabled = 1;
  demo.Frame();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("property_overlay");
  // Looks at 12 of the 15 rows a line has, so that neighbours can't answer for one another. The
  // fifth line starts at y 130, and the area below it is checked from 150.
  for (int k = 0; k < 5; ++k)
    EXPECT_GT(kvtest::LightRows(s, 180, 500, 70 + 15 * k, 70 + 15 * k + 12, 160), 3) << "line " << k;
  EXPECT_EQ(kvtest::LightRows(s, 0, 175, 0, 480, 160), 0) << "nothing left of x 180";
  EXPECT_EQ(kvtest::LightRows(s, 180, 500, 150, 480, 160), 0) << "nothing below the fifth line";
}

}  // namespace

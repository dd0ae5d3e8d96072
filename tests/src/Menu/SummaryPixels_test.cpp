// What the race summary puts on the screen: the earnings page while its rows count up and
// once they are complete, with the winner's badge, and the unlocked page with its event and
// tuning icons. Each saves a screenshot.
#include "SummaryFixture.h"
#include "support/ScreenColours.h"

namespace {

using menutest::SummaryTest;
using Summary = GS_RaceSummary;
enum { kKit = 2, kEvent = 5 };

class SummaryPixels : public SummaryTest {
 protected:
  // Light text pixels (white or the pale fonts) in a band of rows.
  static int TextIn(const std::vector<uint8_t>& s, int x0, int x1, int y0, int y1) {
    return kvtest::CountIn(s, x0, x1, y0, y1, [](uint32_t p) {
      return kvtest::Red(p) > 170 && kvtest::Green(p) > 170 && kvtest::Blue(p) > 150;
    });
  }
  static int GoldIn(const std::vector<uint8_t>& s, int x0, int x1, int y0, int y1) {
    return kvtest::CountIn(s, x0, x1, y0, y1, [](uint32_t p) {
      return kvtest::Red(p) > 200 && kvtest::Green(p) > 150 && kvtest::Blue(p) < 110;
    });
  }
};

TEST_F(SummaryPixels, TheEarningsCountUpRowByRowUnderTheWinnersBadge) {
  Summary* s = OpenSummary();
  const int W = OS_SCREEN_W;
  const int pitch = 165 / s->m_rowCount;
  const int lastRowY = 160 + 7 * pitch;
  menu.Frames(60);  // rows 0 and 1 done, row 2 counting
  ASSERT_LT(s->m_pageTimer, s->m_revealFrames[2]);
  const std::vector<uint8_t> counting = menu.Capture();
  menu.Save("summary_counting");
  EXPECT_GT(TextIn(counting, W / 2 - 200, W / 2 + 200, 160, 160 + pitch), 50) << "the first row";
  EXPECT_EQ(TextIn(counting, W / 2 - 200, W / 2 + 200, lastRowY, lastRowY + pitch - 2), 0) << "the last row not yet";
  EXPECT_GT(GoldIn(counting, W / 2 - 20, W / 2 + 20, 55, 107), 100) << "the first place's badge";

  Touch();
  menu.Frames(8);  // past the prompt's dark phase
  const std::vector<uint8_t> done = menu.Capture();
  menu.Save("summary_earnings");
  EXPECT_GT(TextIn(done, W / 2 - 200, W / 2 + 200, lastRowY, lastRowY + pitch - 2), 50) << "every row";
}

TEST_F(SummaryPixels, TheUnlockedPageShowsEventAndTuningIcons) {
  // The first win opens two events of city 1 and three kits.
  Trees({}, {{1, {{kEvent, 1, 0}, {kEvent, 1, 1}, {kKit, 0, 0}, {kKit, 4, 0}, {kKit, 4, 1}}}});
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_newEvents, 2);
  EXPECT_EQ(s->m_newTuningCount, 3);
  Touch();
  Touch();
  ASSERT_EQ(s->m_page, Summary::kPageUnlocked);
  menu.Frames(2);
  const std::vector<uint8_t> shot = menu.Capture();
  menu.Save("summary_unlocked");
  const int W = OS_SCREEN_W;
  const auto orange = [](uint32_t p) { return kvtest::Orange(p); };
  EXPECT_GT(TextIn(shot, W / 3 - 42, W / 3 + 98, 204, 232), 60) << "the event icons";
  EXPECT_GT(kvtest::CountIn(shot, W - 70 - W / 3, W - W / 3 + 100, 210, 310, orange), 60) << "the kit icons";
}

}  // namespace

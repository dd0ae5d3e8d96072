/*
 * Shows one help page at a time and turns a page number into string ids through the hintTitles
 * offsets. DoAction changes m_page or starts the closing phase; Render notices that m_page differs
 * from m_pageShown and rebuilds the cached text through BuildPageText. ApplyMenuSettings clears
 * that cache, so it has to run before the screen is drawn. Update leaves the screen once the
 * closing phase has ended with the done row chosen.
 */
#include "Menu/GS_PageMenu.h"

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kBullet = 118;
constexpr int kArrowY = 64;
constexpr int kPictureFrame = 179;
constexpr int kBoxY = 155;
constexpr int kWrapEntries = 2 * 40 + 1;

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

bool Empty(const unsigned short* s) { return !s || s[0] == 0; }

}  // namespace

// The next arrow's x from the width at library load; the done row in the top-left corner.
MenuItem pageMenuItems[3] = {
    {0, GS_PageMenu::kRowPrevious, 0x04000000, 100, kArrowY, 167 | 168 << 8},
    {1, GS_PageMenu::kRowNext, 0x04000000, OS_SCREEN_W - 175, kArrowY, 170 | 171 << 8},
    {2, kActionDone, kTextRow, 0, 0, 0},
};

GS_PageMenu::GS_PageMenu(int title, int firstPage, int endPage)
    : m_firstPage(firstPage), m_page(firstPage), m_endPage(endPage), m_title(title) {
  m_bTabBar = 0;
}

// hintTitles holds running offsets: each entry is its page's heading, and the strings up to the
// next entry are its lines.
int GS_PageMenu::HeadingId(int page) { return page >= 0 && page < kPageCount ? 3071 + hintTitles[page] : -1; }

// The next page's offset closes this one, so the table needs one entry beyond the last page.
// Offsets 4 and 8, say, give 8 - 4 - 1 = 3 lines.
int GS_PageMenu::LineCount(int page) {
  return page >= 0 && page < kPageCount ? hintTitles[page + 1] - hintTitles[page] - 1 : 0;
}

int GS_PageMenu::LineId(int page, int line) {
  if (line < 1 || line > LineCount(page)) return -1;
  // The later pages take their lines from the race tips.
  return (page < 12 ? 3071 : 3089) + hintTitles[page] + line;
}

int GS_PageMenu::BuildPageText(int page, bool language5, unsigned short* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  // The text is built only by appending, so the buffer must start as an empty string; it also
  // stays valid when no line is taken.
  out[0] = 0;
  const int lines = LineCount(page);
  const bool singleBreak = language5 && lines > 3;
  int taken = 0;
  for (int i = 1; i <= lines; ++i) {
    const unsigned short* line = GetStringShort(LineId(page, i));
    // An empty line string leaves no gap.
    if (Empty(line)) continue;
    // The break goes before a line and only after one has been taken, so skipped lines leave
    // neither a leading break nor a double one.
    if (taken > 0) strlcat(out, capacity, singleBreak ? "\n" : "\n\n");
    const unsigned short* bullet = GetStringShort(kBullet);
    if (bullet) strlcat(out, capacity, bullet);
    strlcat(out, capacity, "   ");
    strlcat(out, capacity, line);
    ++taken;
  }
  return taken;
}

void GS_PageMenu::InitSprites() { MenuFamily::InitScreenSprites(*this); }

void GS_PageMenu::ApplyMenuSettings() {
  m_barItems = nullptr;
  m_barCount = 0;
  m_listItems = pageMenuItems;
  m_listCount = 3;
  m_selectedTab = 3;
  m_titleId = m_title;
  // The table was filled at library load; on an 800-wide screen the arrow is set again to 800 -
  // 175 = 625.
  if (OS_SCREEN_W == 800) pageMenuItems[1].x = 625;
  // The page text's font, in its language's form too.
  Sprites()->SetSpriteNeeded(67, true, 0);
  if (m_game) Sprites()->SetSpriteNeeded(m_game->GetLanguageFontIndex(67), true, 0);
  Sprites()->Refresh_GeneralPackage(true);
  // Forces the next Render to build the text, even for the page shown before.
  m_pageShown = -1;
}

void GS_PageMenu::DoAction(int action, int value) {
  switch (MenuFamily::ChosenAction(*this, action, value, false)) {
    case kRowPrevious:
      // Page 1 is stepped over in both directions. Going below the first page wraps to the last:
      // with pages 0 to 11 (end 12), previous from 0 gives -1 and then 11. If the first page is 2,
      // the jump to 0 falls below it and wraps as well.
      m_page = m_page == 2 ? 0 : m_page - 1;
      if (m_page < m_firstPage) m_page = m_endPage - 1;
      m_selected = -1;
      PlaySound(m_game, 149);
      break;
    case kRowNext:
      m_page = m_page == 0 ? 2 : m_page + 1;
      // m_endPage is one past the last page, so with end 12 a step from 11 to 12 returns to the
      // first page.
      if (m_page > m_endPage - 1) m_page = m_firstPage;
      m_selected = -1;
      PlaySound(m_game, 149);
      break;
    case kActionDone:
      PlaySound(m_game, 148);
      m_chosenAction = kActionDone;
      SetMenuState(2);
      m_blinkFrames = EndAnimDuration();
      break;
    default: break;
  }
}

void GS_PageMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  // Nothing is decided until the phases report their end; a choice other than done then returns
  // the screen to taking input.
  if (!UpdatePhases(2)) return;
  if (m_chosenAction == kActionDone)
    game->PopState(true);
  else
    SetMenuState(1);
}

void GS_PageMenu::Render() {
  Game* game = m_game;
  const int W = OS_SCREEN_W;
  const bool language5 = game && game->GetOwnerLanguage() == 5;
  // Over a loaded race scene the scene stays visible behind the page; otherwise a full background
  // picture is painted.
  if (game && game->m_scene)
    RenderTransparentBG();
  else if (Sprite* back = Sprites()->GetSprite(59, 0))
    back->PaintFrame(0, 0, 0, 0);

  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  int pw = 0, ph = 0;
  if (m_pIcons) {
    m_pIcons->ComputeFrameSize(kPictureFrame, &pw, &ph);
    m_pIcons->PaintFrame(kPictureFrame, (W - pw) / 2, 70, 0);
  }
  RenderTitle(language5 ? -5 : 0, true);

  Sprite* font = game ? game->getFontSpr(13) : nullptr;
  Sprite* box = Sprites()->GetSprite(59, 0);
  int bw = 0, bh = 0;
  if (box) {
    box->ComputeFrameSize(4, &bw, &bh);
    box->PaintFrame(4, (W - bw) / 2, kBoxY, 0);
  }
  // A page outside the hints shows nothing.
  GAME_ASSERT(m_page >= 0 && m_page < kPageCount);
  if (m_page < 0 || m_page >= kPageCount) return;
  // The text is rebuilt only when the page changes, not on each frame.
  if (m_pageShown != m_page) {
    const int lines = BuildPageText(m_page, language5, m_pageText, kTextUnits);
    // A page whose lines are all empty shows its heading alone.
    GAME_ASSERT(lines > 0);
    m_pageShown = m_page;
  }
  if (font && m_pageText[0]) {
    // The font is shared with other screens, so its line spacing is put back after drawing.
    const int spacing = font->_lineSpacing;
    font->_color = -1;
    font->SetLineSpacing(3);
    short table[kWrapEntries] = {};
    // The wrap width leaves 25 pixels on each side of the box: a box 600 wide wraps at 550, and on
    // an 800-wide screen the text starts at 100 + 25 = 125.
    font->WrapText(m_pageText, table, kWrapEntries, bw - 50);
    font->DrawWrap(m_pageText, table, (W - bw) / 2 + 25, kBoxY + bh / 2, 0, -1, 0x10, 0);
    font->SetLineSpacing(spacing);
  }
  if (m_pTitleFont) {
    m_pTitleFont->_color = -1;
    // Centred on the picture frame, whose top is at 70; without icons the height is 0 and the
    // heading sits at 70 itself.
    m_pTitleFont->DrawString(HeadingId(m_page), W / 2, 70 + ph / 2, 0x11, 0);
  }
}

/*
 * Lets the player step through the girls, choose one for the profile and open her gallery. The
 * arrows change m_girl, and Render then fits the select row, portrait, name and description to it.
 * DoAction reads the select row's current text to decide whether a press counts, so
 * FollowSelectRow and DoAction depend on each other. The choice goes to the profile at once, and
 * SaveData is called on leaving by the back tab.
 */
#include "Menu/GS_GirlsMenu.h"

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_GirlsGallery.h"
#include "Sprite.h"
#include "SpriteManager.h"

const int kGIRL_Y = OS_SCREEN_H;

// The rows are numbered from 2 because the two tabs take 0 and 1. The order must match
// kRowActions, which DoAction indexes by row.
MenuItem girlsMenuItems[3] = {
    {2, GS_GirlsMenu::kRowPrevious, static_cast<int>(GS_MainMenu::kFlagNoText), 111, 50, 167 | 168 << 8},
    {3, GS_GirlsMenu::kRowNext, static_cast<int>(GS_MainMenu::kFlagNoText), 549, 50, 170 | 171 << 8},
    {4, GS_GirlsMenu::kRowSelect, 0, 415, 350, 17 | 18 << 8},
};

namespace {

MenuItem quickRaceMenuBarItems[2] = {
    {0, GS_GirlsMenu::kActionGallery, 0, -1, -1, 238 | 239 << 8},
    {1, GS_MainMenu::kActionBack, 0, -1, -1, 56 | 57 << 8},
};

constexpr int kSelectRow = 2;
constexpr int kStepSample = 149;
constexpr int kSelectSample = 150;
constexpr int kMenuSample = 0;
constexpr int kFont = 66;
constexpr int kBackgroundSprite = 59, kPortraitSprite = 17, kPanelSprite = 68;
constexpr int kFramePanel = 41, kFrameNamePlate = 178;
constexpr unsigned kSilhouette = 0x00A00000;  // transparency 160
constexpr int kBlack = static_cast<int>(0xFF000000u);
constexpr int kNoColour = -1;
constexpr int kWrapWidth = 213;
constexpr int kDescriptionLineSpacing = 4;

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

// The action of the list row behind a rectangle: its table's string id, which Render's
// follow-up of the select row does not change.
constexpr int kRowActions[3] = {GS_GirlsMenu::kRowPrevious, GS_GirlsMenu::kRowNext, GS_GirlsMenu::kRowSelect};

}  // namespace

void GS_GirlsMenu::ApplyMenuSettings() {
  m_listItems = girlsMenuItems;
  m_listCount = 3;
  m_barItems = quickRaceMenuBarItems;
  m_barCount = 2;
  m_titleId = kTitle;
  // The table outlives the screen and FollowSelectRow rewrites this row, so its own id is put
  // back.
  girlsMenuItems[kSelectRow].stringId = kRowSelect;
  const int chosen = Profile()->m_selectedGirl;
  // A stored number outside the valid range falls back to girl 0.
  m_girl = chosen >= 0 && chosen < m_kiMaxGirls ? chosen : 0;
  m_bCarDrag = 0;
}

void GS_GirlsMenu::Resume() {
  GS_MainMenu::Resume();
  PlaySoundUnlessPlaying(m_game, kMenuSample);
}

void GS_GirlsMenu::ProcessOnMouseButtonDown() {
  // Keeps the car's spin as it was, whatever the base handler does to it.
  const float spin = m_rot_h_add;
  GS_MainMenu::ProcessOnMouseButtonDown();
  m_rot_h_add = spin;
}

void GS_GirlsMenu::DoAction(int action, int value) {
  const int k = ActionAfterTabs(action, value);
  if (k < 0 || k >= m_listCount) return;
  m_chosenAction = kRowActions[k];
  switch (m_chosenAction) {
    case kRowPrevious:
      PlaySound(m_game, kStepSample);
      // Steps back with a wrap, so girl 0 leads to the last one; the next arrow wraps the other
      // way.
      m_girl = m_girl - 1 < 0 ? m_kiMaxGirls - 1 : m_girl - 1;
      m_selected = -1;
      break;
    case kRowNext:
      PlaySound(m_game, kStepSample);
      m_selected = -1;
      m_girl = m_girl + 1 > m_kiMaxGirls - 1 ? 0 : m_girl + 1;
      break;
    case kRowSelect: {
      PlaySound(m_game, kSelectSample);
      // The text on the row tells its state: a press stores the girl only while it reads
      // kStringSelect, so a locked or already chosen girl changes nothing.
      const MenuItem* row = ItemCopy(kSelectRect);
      if (row && row->stringId == kStringSelect) Profile()->m_selectedGirl = m_girl;
      break;
    }
    default: break;
  }
}

void GS_GirlsMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  KeepMenuMusic();
  if (!UpdatePhases(kBackRect)) return;
  switch (m_chosenAction) {
    case kActionBack:
      game->SaveData(true);
      game->PopState(true);
      break;
    case kActionGallery:
      // The gallery tab can be pressed for a locked girl too, so the lock is checked here.
      if (game->IsGirlUnlocked(m_girl)) {
        PushScreen<GS_GirlsGallery>(game, true, m_girl);
      } else {
        // The tab can be pressed again.
        m_selectedTab = -1;
        SetMenuState(1);
      }
      break;
    default: break;
  }
}

// Gives the select row one of three forms: chosen, with its rectangle hidden; selectable; or
// locked, without a background. The flags start from the current copy and just the background bit
// changes, so the others survive.
void GS_GirlsMenu::FollowSelectRow() {
  Game* game = m_game;
  const MenuItem* copy = ItemCopy(kSelectRect);
  if (!copy) return;
  const unsigned flags = static_cast<unsigned>(copy->flags);
  if (game && game->IsGirlUnlocked(m_girl)) {
    SetRowWord(kSelectRow, &MenuItem::flags, static_cast<int>(flags & ~kFlagNoBackground));
    if (m_girl == Profile()->m_selectedGirl) {
      HideRectangle(kSelectRect);
      SetRowWord(kSelectRow, &MenuItem::stringId, kStringChosen);
    } else {
      UnhideRectangle(kSelectRect);
      SetRowWord(kSelectRow, &MenuItem::stringId, kStringSelect);
    }
  } else {
    UnhideRectangle(kSelectRect);
    SetRowWord(kSelectRow, &MenuItem::stringId, kStringLocked);
    SetRowWord(kSelectRow, &MenuItem::flags, static_cast<int>(flags | kFlagNoBackground));
  }
}

void GS_GirlsMenu::DrawDescription() {
  Game* game = m_game;
  Sprite* font = game ? game->getFontSpr(kFont) : nullptr;
  if (!font) return;
  short table[2 * 16 + 1] = {};
  if (game->IsGirlUnlocked(m_girl)) {
    const unsigned short* text = GetStringShort(kStringFirstText + m_girl);
    if (!text) return;
    // The font is shared, so its line spacing is put back after the description is drawn.
    const int spacing = font->_lineSpacing;
    font->SetLineSpacing(kDescriptionLineSpacing);
    font->WrapText(text, table, kWrapWidth);
    font->DrawWrap(text, table, 530, 250, 0, -1, 0x11, 0);
    font->SetLineSpacing(spacing);
    return;
  }
  unsigned short line[kTextUnits];
  // This snprintf writes 16-bit text, unlike the C library's. The unlock level counts from 0 and
  // is shown from 1, so a stored 4 reads as 5.
  snprintf(line, kTextUnits, "%s %d", GetStringShort(kStringUnlockLine), game->getGirlUnlockLevel(m_girl) + 1);
  font->WrapText(line, table, kWrapWidth);
  font->DrawWrap(line, table, 530, 250, 0, -1, 0x11, 0);
}

void GS_GirlsMenu::Render() {
  Game* game = m_game;
  // Comes before the drawing so that the row already fits the girl an arrow has just brought up.
  FollowSelectRow();
  if (Sprite* background = GeneralSprite(kBackgroundSprite)) background->PaintFrame(0, 0, 0, 0);
  if (Sprite* portraits = GeneralSprite(kPortraitSprite)) {
    const bool unlocked = game && game->IsGirlUnlocked(m_girl);
    // A locked girl is drawn in black and partly transparent, as a silhouette. The colour is reset
    // afterwards because the sprite is shared.
    portraits->_color = unlocked ? kNoColour : kBlack;
    portraits->PaintFrame(m_girl, 190, kGIRL_Y, unlocked ? 0u : kSilhouette);
    portraits->_color = kNoColour;
  }
  if (m_pIcons) {
    int box[4] = {0, 0, 0, 0};
    // Measures the plate at the origin so that its middle can be set on (369, 80), where the name
    // is drawn. A box from (0,0) to (100,20) would be painted at (319, 70).
    m_pIcons->ComputeFrameRect(box, kFrameNamePlate, 0, 0, 0, 0, 0);
    m_pIcons->PaintFrame(kFrameNamePlate, 369 - (box[0] + box[2]) / 2, 80 - (box[1] + box[3]) / 2, 0);
  }
  if (Sprite* font = game ? game->getFontSpr(kFont) : nullptr) {
    font->DrawString(GetStringShort(kStringFirstName + m_girl), 369, 80, 0x11, 0);
    font->_color = kNoColour;
  }
  if (Sprite* panel = GeneralSprite(kPanelSprite)) panel->PaintFrame(kFramePanel, 406, 164, 0);
  DrawDescription();
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar();
  RenderTitle(0);
}

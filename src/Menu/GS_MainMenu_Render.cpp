// How a menu screen draws: the base's Render, the tab bar, the list rows, the title, money
// and level lines, the slide bars and the darkened race behind the in-race menus.
#include <algorithm>

#include "Assert.h"
#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_MainMenu.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

// Darkness, as an alpha, of the next frame drawn over the race. It is static, so it outlives a
// single menu object: initTransparentBGAnim must rewind it before each new fade-in, or
// RenderTransparentBG starts out fully dark.
int GS_MainMenu::anmStep = 0;

namespace {

constexpr int kCfgFadeFrames = 70;  // MENU_FADE_EFFECT_FRAME_DURATION
constexpr int kCfgSlide = 71;       // MENU_BTNS_SLIDE_OUT_PER_FRAME_OFFSET
constexpr int kWrapEntries = 2 * 8 + 1;
// The darkening of the race behind the in-race menus.
constexpr int kDarkFirst = 44, kDarkStep = 42, kDarkFull = 170;

// Moves a 0 to 255 transparency into bits 16 to 23 of the paint flags, where 0 means opaque. 128
// becomes 0x800000; a value above 255 wraps because of the mask, so callers clamp first.
unsigned Transparency(int t) { return static_cast<unsigned>(t & 0xFF) << 16; }

// A row's icon packs up to four frame numbers: byte 0 at rest, byte 1 highlighted or ticked, bytes
// 2 and 3 for the overlay. 30 | 31 << 8 gives 30 for b = 0 and 31 for b = 1. The unsigned cast
// keeps a set top bit from being shifted in as a sign.
int IconByte(const MenuItem& row, int b) { return static_cast<int>(static_cast<unsigned>(row.icon) >> (8 * b) & 0xFF); }

// Leaves both sizes at zero without a sprite, so callers can go on computing with them.
void FrameSize(Sprite* s, int frame, int& w, int& h) {
  w = h = 0;
  if (s) s->ComputeFrameSize(frame, &w, &h);
}

int TextLanguage(Game* game) { return game ? game->GetOwnerLanguage() : 0; }

// Draws text with the font's colour override cleared and, when asked, in capitals.
void DrawText(Sprite* font, const unsigned short* text, int x, int y, int anchor, int flags, bool capitals = false) {
  if (!font || !text) return;
  font->_color = -1;
  const bool upper = font->_upperCase;
  if (capitals) font->_upperCase = true;
  font->DrawString(text, x, y, anchor, flags);
  // The capitals switch sits on the font itself, so it is put back for whatever else draws with
  // that font.
  font->_upperCase = upper;
}

}  // namespace

// ------------------------------------------------------------------ the screen

void GS_MainMenu::Render() {
  // Pending 2D drawing goes out before the 3D car; the rows, the bar and the title then land on
  // top of the car.
  if (g_pLib3D) g_pLib3D->Flush2D();
  RenderCar3D(738, 38);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  if (m_bTitleExtraInfo) RenderTitleExtraInfo();
  RenderBar();
  RenderTitle(0);
}

// Turns the remaining fade frames into a transparency and a slide distance. With a fade of 10
// frames and 4 left, state 0 gives 4 * 255 / 10 = 102, heading for opaque, while state 2 gives
// 153, heading for invisible, and slides by 6 frames' worth of offset. Outside a fade, or with a
// configured length of zero, both results are 0. Either pointer may be null.
void GS_MainMenu::GetBarFade(int* transparency, int* slide) const {
  const float frames = CFG::Get(kCfgFadeFrames);
  int t = 0, s = 0;
  if (IsFadeEffectActive() && frames != 0.0f) {
    if (m_menuState == 0) {
      t = static_cast<int>(static_cast<float>(m_fadeFrames) * 255.0f / frames);
      if (t >= 255) t = 255;
    } else if (m_menuState == 2) {
      t = static_cast<int>(255.0f - static_cast<float>(m_fadeFrames) * 255.0f / frames);
      if (t <= 0) t = 0;
      s = static_cast<int>((frames - static_cast<float>(m_fadeFrames)) * CFG::Get(kCfgSlide));
    }
  }
  if (transparency) *transparency = t;
  if (slide) *slide = s;
}

// Gives each tab a fifth of the screen height by its index. A skipped tab still uses up its index,
// so the others keep their places. Drawing can also change state here, since the default tab is
// adopted in the loop.
void GS_MainMenu::RenderBar(bool noBackground) {
  if (m_barCount <= 0 || !m_barItems) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H, H5 = H / 5;
  if (!noBackground && m_pIcons) m_pIcons->PaintFrame(kFrameBarBackground, W, 0, 0);
  int transparency = 0, slide = 0;
  GetBarFade(&transparency, &slide);
  const unsigned paint = Transparency(transparency);
  const bool fading = IsFadeEffectActive();
  const bool sliding = fading && m_menuState == 2;
  const int language = TextLanguage(m_game);

  for (int i = 0; i < m_barCount; ++i) {
    const MenuItem& row = m_barItems[i];
    const MenuItem* copy = ItemCopy(i);
    // The copy's flags win over the table's, so a tab can be hidden or disabled without touching
    // the table. Copies are numbered with the bar first and the list after it, which is why
    // RenderItem adds m_barCount.
    const unsigned flags = static_cast<unsigned>(copy ? copy->flags : row.flags);
    if (flags & (kFlagNotInBar | kFlagDisabled | kFlagHidden)) continue;
    RectEntry* rect = FindRect(row.action);
    // A touch box moved past the right or bottom edge hides the tab. A tab with no box at all is
    // still drawn.
    if (rect && (rect->m_left > static_cast<float>(W) || rect->m_top > static_cast<float>(H))) continue;
    // Back and exit take the last fifth whatever their index: at a height of 480 they span 384 to
    // 480.
    const bool bottomSlot = row.stringId == kActionBack || row.stringId == kActionExit;
    const int top = bottomSlot ? 4 * H5 : i * H5;
    const int bottom = bottomSlot ? 5 * H5 : (i + 1) * H5;
    int vslide = 0;
    // On leaving, tabs above the selected one slide up and those below slide down, while the
    // selected one stays put.
    if (sliding && m_selectedTab >= 0) vslide = i < m_selectedTab ? -slide : (i > m_selectedTab ? slide : 0);

    bool selected = i == m_selectedTab;
    // With nothing selected yet, the default tab becomes the selected one, and stays so for later
    // frames.
    if (m_bTabBar && m_selectedTab == -1 && i == m_defaultTab) {
      m_selectedTab = i;
      selected = true;
    }
    const bool pressed = rect && rect->m_pressed;
    if ((selected || pressed) && !MustBlink() && !noBackground && !fading && m_pIcons)
      m_pIcons->PaintFrame(kFrameTabHighlight, W, top + H / 10, 0);

    Sprite* font = selected ? m_pFont63 : m_pBarFont;
    int labelHeight = 0;
    if (font && row.stringId != -1) {
      // The spacing is changed on the font itself, so the old value is kept and restored after the
      // label's height has been measured with the new one.
      const int oldSpacing = font->_lineSpacing;
      if (language == 3) font->SetLineSpacing(2);
      const unsigned short* text = GetMenuString(row.stringId);
      short table[kWrapEntries] = {};
      const int lines = font->WrapText(text, table, kWrapEntries, kBarWidth);
      const int y = bottom - 1 - 10 + vslide + (language == 3 ? 5 : 0);
      font->_color = -1;
      font->DrawWrap(text, table, W - 67, y, 0, -1, 0x21, static_cast<int>(paint));
      // Two lines of 14 pixels with a spacing of 2 make 30. The icon below is centred in what the
      // label leaves: in a slot of 96 it starts (96 - 30) / 2 = 33 pixels down.
      if (lines > 0) labelHeight = lines * font->getModuleH(0) + font->_lineSpacing * (lines - 1);
      font->SetLineSpacing(oldSpacing);
    }
    if (m_pIcons)
      m_pIcons->PaintFrame(IconByte(row, selected ? 1 : 0), W - 65, top + vslide + (H5 - labelHeight) / 2, paint);
  }
}

void GS_MainMenu::RenderItem(int listIndex, int paintFlags) {
  if (listIndex < 0 || listIndex >= m_listCount || !m_listItems) return;
  const MenuItem& row = m_listItems[listIndex];
  const MenuItem* copy = ItemCopy(m_barCount + listIndex);
  const unsigned flags = static_cast<unsigned>(copy ? copy->flags : row.flags);
  // A hidden row is still drawn when it carries its own fonts.
  if ((flags & kFlagHidden) && !(flags & kFlagOwnFonts)) return;
  RectEntry* rect = FindRect(row.action);
  // The text and overlay positions come from the touch box, so a row without one draws nothing.
  if (!rect) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  if (rect->m_left > static_cast<float>(W) || rect->m_top > static_cast<float>(H)) return;

  const int left = static_cast<int>(rect->m_left), topEdge = static_cast<int>(rect->m_top);
  // The edges are inclusive, hence the + 1: 100 to 199 is 100 wide and has its centre at 150.
  const int cx = left + static_cast<int>(rect->m_right - rect->m_left + 1) / 2;
  int cy = topEdge + static_cast<int>(rect->m_bottom - rect->m_top + 1) / 2;
  if (TextLanguage(m_game) == 5) cy += 2;

  const bool disabled = (flags & kFlagDisabled) != 0;
  const bool chosen = m_selected == row.action || rect->m_pressed;
  const bool highlighted = chosen || rect->m_held;
  // On the off beat of the blink the whole row is left out, picture and text alike.
  if (highlighted && !(flags & kFlagNoBlink) && MustBlink()) return;
  int frame = IconByte(row, highlighted && !disabled ? 1 : 0);
  // A check box shows its tick in place of the highlight, so this overrides the frame chosen
  // above.
  if (flags & kFlagCheckBox) frame = IconByte(row, IsTicked(row.action) ? 1 : 0);

  if (!(flags & kFlagNoBackground))
    if (Sprite* sheet = RowSprite(flags)) sheet->PaintFrame(frame, row.x, row.y, m_itemPaint);

  if ((flags & kFlagOverlay) && !(flags & kFlagSprite0)) {
    Sprite* overlay = m_pIconSprite ? m_pIconSprite : m_pIcons;
    if (overlay && m_pIcons) {
      const int o = IconByte(row, chosen ? 3 : 2);
      int base[4] = {0, 0, 0, 0}, box[4] = {0, 0, 0, 0};
      m_pIcons->ComputeFrameRect(base, IconByte(row, 0), 0, 0, 0, 0, 0);
      overlay->ComputeFrameRect(box, o, 0, 0, 0, 0, 0);
      // Centres the overlay's visible box on the base frame and takes off the box's own offset.
      // With left 100, a base 60 wide and a box from 5 to 25, x is 100 + 20 - 5 = 115, so the
      // visible part covers 120 to 140.
      const int x = left + ((base[2] - base[0]) - (box[2] - box[0])) / 2 - box[0];
      const int y = topEdge + ((base[3] - base[1]) - (box[3] - box[1])) / 2 - box[1];
      overlay->PaintFrame(o, x, y, static_cast<unsigned>(paintFlags));
    }
  }

  if (row.stringId == -1) return;
  const bool capitals = (flags & kFlagCapitals) != 0;
  if (flags & kFlagOwnFonts) {
    // The flags hold two font numbers: the kFlagFontOn bits for a chosen, enabled row, and bits 7
    // to 13 otherwise. 0x2100 >> 7 gives font 66.
    const int font = chosen && !disabled ? static_cast<int>(flags & kFlagFontOn) : static_cast<int>(flags >> 7 & 0x7F);
    DrawText(m_game ? m_game->getFontSpr(font) : nullptr, GetMenuString(row.stringId), cx, cy, 0x11, paintFlags, capitals);
    return;
  }
  // Tested after the own-font case, so a row with its own fonts shows its text even with this flag
  // set.
  if (flags & kFlagNoText) return;
  if (flags & kFlagCheckBox)
    DrawText(m_pTitleFont, GetMenuString(row.stringId), row.x + 15, cy - 2, 0x10, paintFlags, capitals);
  else
    DrawText(m_pTitleFont, GetMenuString(row.stringId), cx, cy, 0x11, paintFlags, capitals);
}

void GS_MainMenu::RenderTitle(int y, bool centred) {
  if (m_titleId == -1) return;
  const int W = OS_SCREEN_W;
  const unsigned short* title = GetMenuString(m_titleId);
  // Over a loaded scene, or on request, the title is centred on a plate; otherwise it starts 30
  // pixels from the left with no plate.
  if ((m_game && m_game->m_scene) || centred) {
    if (m_pIcons) m_pIcons->PaintFrame(kFrameTitle, W / 2, y, 0);
    DrawText(m_pFont62, title, W / 2, y + 5, 1, 0);
  } else {
    DrawText(m_pFont62, title, 30, y + 5, 0, 0);
  }
  if (g_pLib3D) g_pLib3D->Flush2D();
}

void GS_MainMenu::RenderMoney(int x, int y) {
  if (!m_game || !m_pMoneyFont) return;
  unsigned short money[Game::kMaxMoneyChars];
  m_game->FormatMoney(CSingleton<CGameSettings>::GetInstance()->m_money, money, true);
  // Drawn directly, not through DrawText, so a colour override set on the font stays in force.
  m_pMoneyFont->DrawString(money, x, y, 0x20, 0);
}

void GS_MainMenu::RenderLevel() {
  if (!m_game) return;
  const unsigned short* label = GetStringShort(kStringLevel);
  static const unsigned short kEmpty[1] = {0};
  snprintf(m_text, kTextUnits, "%s %d", label ? label : kEmpty, m_game->GetCompletionPercent() + 1);
  DrawText(m_pTitleFont, m_text, OS_SCREEN_W - 140, MENU_LEVEL_Y, 0x22, 0);
}

// ------------------------------------------------------------------ slide bars

void GS_MainMenu::RenderSlideBar(int bar, bool enabled, int x, int y, int min, int max, int& value) {
  Sprite* sheet = m_pIcons;
  // Each bar owns three consecutive rectangle ids: left arrow, right arrow, knob.
  const int leftId = SlideBarRectId(bar), rightId = leftId + 1, knobId = leftId + 2;
  RectEntry* left = FindRect(leftId);
  RectEntry* right = FindRect(rightId);
  RectEntry* knob = FindRect(knobId);
  const auto down = [](const RectEntry* r) { return r && (r->m_pressed || r->m_held); };

  int aw, ah, tw, th, kw, kh;
  FrameSize(sheet, kFrameArrowLeft, aw, ah);
  FrameSize(sheet, kFrameTrack, tw, th);
  FrameSize(sheet, kFrameKnob, kw, kh);
  GAME_ASSERT(value >= 0);
  // A knob as wide as its track, or an empty range, has nowhere to move: it stays at the
  // track's left end and the value is left as it is.
  const bool movable = tw > kw && max > min;
  const int c = x + kw / 2;
  const int L = c - tw / 2, R = c + tw / 2;
  // kx is the knob's centre. With x = 400, a track of 200 and a knob of 20, L is 310 and the
  // centre runs from 310 to 490; value 5 of 0 to 10 lands on 310 + 180 * 5 / 10 = 400.
  int kx = movable ? L + (tw - kw) * (value - min) / (max - min) : L;

  if (enabled) {
    AdjustRectangle(leftId, L - kw / 2 - aw, y - ah / 2, aw, ah);
    AdjustRectangle(rightId, R - kw / 2, y - ah / 2, aw, ah);
    // The knob's box reaches 15 pixels beyond its picture above and below, which makes it easier
    // to grab.
    AdjustRectangle(knobId, kx - kw / 2, y - kh / 2 - 15, kw, kh + 30);
  } else {
    // Negative sizes take the boxes of a disabled bar out from under the finger.
    AdjustRectangle(leftId, 0, 0, -1, -1);
    AdjustRectangle(rightId, 0, 0, -1, -1);
    AdjustRectangle(knobId, 0, 0, -1, -1);
  }

  // m_chosenAction is stored less the bar count, so that is added back before comparing. Clearing
  // it afterwards makes one tap move the value by one step only.
  if (m_chosenAction + m_barCount == leftId || m_chosenAction + m_barCount == rightId) {
    if (m_chosenAction + m_barCount == leftId)
      value = std::max(min, value - 1);
    else
      value = std::min(max, value + 1);
    m_chosenAction = -1;
    if (m_game && m_game->m_soundManager) m_game->m_soundManager->SampleStart(149, false, 0, 0);
  }

  const bool held = down(knob);
  if (held && movable) {
    // The finger on the knob, or the first one down when it slid off the box.
    int tx = knob->m_lastX, ty = 0;
    if (!knob->IsSelected(tx, ty) && CTouchScreen::s_mouseCount > 0) tx = CTouchScreen::s_mouseItems[0].x;
    // Subtracting the grab offset keeps the knob from jumping to the finger, and the clamp keeps
    // it on the track.
    kx = std::clamp(tx - knob->m_grabX, L, R - kw);
    // The inverse of the kx formula. The half pixel lets the right end reach max despite
    // truncation: 10 * 180.5 / 180 is 10.03, which gives 10.
    value = static_cast<int>(static_cast<float>(min) +
                             static_cast<float>(max - min) * (static_cast<float>(kx - L) + 0.5f) / static_cast<float>(tw - kw));
    GAME_ASSERT(value >= 0);
  }

  // Called on every frame, held or not, because the release is what stops the sample.
  if (m_game && m_game->m_inRaceMenu && !m_game->IsStateActive(STATE_CONTROLS)) SlideBarPreview(bar, held);

  if (!sheet) return;
  const unsigned paint = enabled ? 0 : 0x800000;
  sheet->PaintFrame(down(left) ? kFrameArrowLeftPressed : kFrameArrowLeft, L - kw / 2 - aw, y, paint);
  sheet->PaintFrame(kFrameTrack, x - tw / 2, y, paint);
  sheet->PaintFrame(held ? kFrameKnobDragged : kFrameKnob, kx, y, paint);
  sheet->PaintFrame(down(right) ? kFrameArrowRightPressed : kFrameArrowRight, R - kw / 2, y, paint);
  GAME_ASSERT(m_pBarFont != nullptr);
  if (!m_pBarFont) return;
  snprintf(m_text, kTextUnits, "%d", value);
  DrawText(m_pBarFont, m_text, kx, y, 0x11, static_cast<int>(paint));
}

void GS_MainMenu::SlideBarPreview(int bar, bool held) {
  SoundManager* sounds = m_game ? m_game->m_soundManager : nullptr;
  if (!sounds) return;
  // Sample ids for bars 0 to 2; bar 3 takes its sample from the player's car instead.
  static const int kPreview[3] = {0, 120, 1};
  if (bar >= 0 && bar < 3) {
    const int id = kPreview[bar];
    // Started only when it does not play yet, so a knob held down keeps one preview going.
    const bool playing = sounds->SamplePlaying(id, 0, 0) != -1;
    if (held && !playing) sounds->SampleStart(id, true, 0, 0);
    if (!held && playing) sounds->SampleStop(id);
    return;
  }
  if (bar != 3) return;
  CCar* car = m_game->PlayerCar();
  const int id = car ? car->GetCarHighRPMSoundId() : -1;
  if (id < 0) return;
  if (held) {
    if (sounds->SamplePlaying(id, 0, 0) == -1) {
      const int instance = sounds->SampleStart(id, true, 0, 0);
      // The gain scales the stored engine volume: 0.5 * 80 gives 40. It is applied once, to the
      // instance just started.
      const float percent = BaseSoundManager::s_globalVolumeGain *
                            static_cast<float>(CSingleton<CGameSettings>::GetInstance()->GetEngineVolume());
      if (instance >= 0) sounds->SampleSetVolume(id, instance, percent, 0);
    }
    // Remembers that the knob was held, so a bar nobody touches leaves the car's own high-RPM
    // sample alone.
    m_bEnginePreview = 1;
  } else if (m_bEnginePreview) {
    sounds->SampleStop(id);
    m_bEnginePreview = 0;
  }
}

// ------------------------------------------------------------------ the race behind the in-race menus

void GS_MainMenu::initTransparentBGAnim() { anmStep = kDarkFirst; }

// Draws the race under a black layer and returns 1 once that layer has its full strength. After a
// rewind the alphas are 44, 86 and 128, each returning 0, then 170 with 1. Without a scene a plain
// picture is drawn and 1 returned at once.
int GS_MainMenu::RenderTransparentBG() {
  Lib3D* lib = g_pLib3D;
  Scene* scene = m_game ? m_game->m_scene : nullptr;
  if (!scene) {
    if (Sprite* back = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
    return 1;
  }
  scene->UpdateCarsMatrices();
  scene->UpdateTrafficCarsMatrices(1);
  scene->UpdateBlockingCarsMatrices(1);
  // The race interface is hidden for this one draw, then gets back whatever setting it had.
  const bool shown = scene->m_showInterface;
  scene->m_showInterface = false;
  scene->Render();
  scene->m_showInterface = shown;
  int alpha = kDarkFull, done = 1;
  if (anmStep < kDarkFull) {
    alpha = anmStep;
    anmStep += kDarkStep;
    done = 0;
  }
  if (lib) {
    lib->setColor(static_cast<unsigned>(alpha) << 24);
    lib->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  return done;
}

void GS_MainMenu::RenderGarageCarText(int x, int y) {
  Game* game = m_game;
  // The index is checked against the car count before it is used to look up a model.
  if (!m_pTitleFont || !game || !game->m_cars || game->m_garageCarIndex < 0 || game->m_garageCarIndex >= game->m_carCount) return;
  m_pTitleFont->_color = -1;
  m_pTitleFont->DrawString(GetMenuString(game->GetCarModel(game->m_garageCarIndex) + kCarTextBase), x, y, 0x11, 0);
}

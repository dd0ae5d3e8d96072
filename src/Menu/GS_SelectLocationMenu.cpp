/*
 * Steps through the cities, lets one of a city's four event slots be picked and starts the race
 * there. m_city and m_chosenSlot hold the choice and m_events what is known of the shown city's
 * slots. Changing the city in DoAction only raises m_refresh; the next Update reloads the events
 * through RefreshEvents and then derives the race button from them, so that order matters.
 * StartRace copies the choice into Game, and Render draws from the same members, with the tip and
 * medals added in career mode only.
 */
#include "Menu/GS_SelectLocationMenu.h"

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Sprite.h"
#include "SpriteManager.h"

// The item of the last unlocked event chosen, or -1. A tap on a locked event puts the selection
// back to it. Being static, it outlives the screen, but RefreshEvents sets it anew.
int GS_SelectLocationMenu::lastValidSelection = -1;

// Positions from the width and height at library load; ApplyMenuSettings moves some.
MenuItem citySelectionMenuItems[GS_SelectLocationMenu::kRows] = {
    {1, 1542, static_cast<int>(0x0C200000u), 70, 170, 165 | 166 << 8},
    {2, 1543, static_cast<int>(0x0C200000u), 70, 270, 165 | 166 << 8},
    {3, 1544, static_cast<int>(0x0C200000u), OS_SCREEN_W - 180, 170, 165 | 166 << 8},
    {4, 1545, static_cast<int>(0x0C200000u), OS_SCREEN_W - 180, 270, 165 | 166 << 8},
    {5, 1352, 0x04000000, OS_SCREEN_W / 2 - 234, 50, 167 | 168 << 8},
    {6, 1353, 0x04000000, OS_SCREEN_W / 2 + 156, 50, 170 | 171 << 8},
    {7, 1210, 0, OS_SCREEN_W / 2, OS_SCREEN_H - 40, 180 | 181 << 8},
};
MenuItem locationMenuBarItems[1] = {
    {0, 1209, 0, -1, -1, 56 | 57 << 8},
};

namespace {

constexpr int kBackRect = 0;
constexpr int kPictureFrame = 14;
constexpr int kMapSprite = 26;
constexpr int kTipFont = 65;
constexpr int kTipY = 375;
constexpr unsigned kGhostPaint = 0xC00000;  // transparency 192 of 255
constexpr unsigned kDarken = 0x44000000;
constexpr int kTextUnits = 512;

// The low byte holds the normal frame and the next byte the highlighted one: Icon(170, 171) is
// 43946.
unsigned Icon(int normal, int highlighted) { return static_cast<unsigned>(normal) | static_cast<unsigned>(highlighted) << 8; }

// Gives left, top, right and bottom of a frame at the origin. Without a sprite the box is all
// zeros, so widths and offsets worked out from it come to 0.
void FrameBox(Sprite* s, int frame, int box[4]) {
  box[0] = box[1] = box[2] = box[3] = 0;
  if (s) s->ComputeFrameRect(box, frame, 0, 0, 0, 0, 0);
}

}  // namespace

GS_SelectLocationMenu::GS_SelectLocationMenu(int, int, bool fade, bool layout, int title, int raceString, bool career)
    : GS_MainMenu(fade), m_layout(layout ? 1 : 0), m_raceString(raceString), m_career(career ? 1 : 0), m_title(title) {
  // Until the first refresh each slot counts as locked, so no race can start from records that
  // were not loaded yet.
  for (EventRecord& e : m_events) e = {0, 1};
  Game* game = m_game;
  m_cityCount = game ? game->m_cityCount : 0;
  if (game) {
    // A setup on a locked city (or on none the table holds) shows the first unlocked one.
    int city = Game::GetSceneIndex(game->m_sceneNumber);
    if (!CityRecord(city) || game->IsCityLocked(city)) {
      city = game->GetFirstUnlockedCityId();
      game->m_city = city;
      // Keeps the scene number in step with the replacement city; without a record it stays as it
      // was.
      if (SceneInfo* record = CityRecord(city)) game->m_sceneNumber = record->sceneNumber;
    }
    m_city = city;
    game->Refresh_ScenesSprites(0, city);
  }
  m_bTabBar = 1;
}

SceneInfo* GS_SelectLocationMenu::CityRecord(int city) const { return m_game ? m_game->GetCityRecord(city) : nullptr; }

bool GS_SelectLocationMenu::CityLocked(int city) const { return m_game && m_game->IsCityLocked(city); }

void GS_SelectLocationMenu::ApplyMenuSettings() {
  ComputeMenuViewportExtents();
  const int W = OS_SCREEN_W;
  // The table is shared and keeps what is written to it, so the race row's x is set for both
  // layouts: at a width of 800 it is 460 with the layout flag and 400 without.
  citySelectionMenuItems[kRowRace].x = m_layout ? W / 2 + 60 : W / 2;
  // At this width the right column moves from 620 to 630 and the previous arrow from 166 to 122.
  if (W == 800) {
    citySelectionMenuItems[2].x = 630;
    citySelectionMenuItems[3].x = 630;
    citySelectionMenuItems[kRowPrevious].x = W / 2 - 278;
  }
  m_listItems = citySelectionMenuItems;
  m_listCount = kRows;
  m_barItems = locationMenuBarItems;
  m_barCount = 1;
  m_titleId = m_title;
  // Makes the first Update load the events of the city shown.
  m_refresh = 1;
  m_cheatRefreshes = 0;
  m_selectedTab = -1;
  citySelectionMenuItems[kRowRace].stringId = m_raceString;
  m_bCarDrag = 0;
}

// Writes the table row and, where there is one, the framework's copy of it. Copies are numbered
// with the bar's items first, so with one tab row 4 is copy 5.
void GS_SelectLocationMenu::SetRowIcon(int row, unsigned icon) {
  m_listItems[row].icon = static_cast<int>(icon);
  if (MenuItem* copy = ItemCopy(m_barCount + row)) copy->icon = static_cast<int>(icon);
}

void GS_SelectLocationMenu::SetRowString(int row, int stringId) {
  m_listItems[row].stringId = stringId;
  if (MenuItem* copy = ItemCopy(m_barCount + row)) copy->stringId = stringId;
}

void GS_SelectLocationMenu::Update() {
  Game* game = m_game;
  if (!game || !m_listItems) return;
  KeepMenuMusic();
  // While everything is unlocked this forces one reload, so that the locks are read again. The
  // counter goes up with that reload and stops a repeat on each update, until a city step resets
  // it.
  if (game->m_unlockAll && m_cheatRefreshes == 0) m_refresh = 1;

  // With fewer than two unlocked cities there is nowhere to step, and each arrow gets one and the
  // same frame for both its states.
  const bool oneCity = game->GetUnlockedCitiesCount() < 2;
  SetRowIcon(kRowPrevious, oneCity ? Icon(169, 169) : Icon(167, 168));
  SetRowIcon(kRowNext, oneCity ? Icon(172, 172) : Icon(170, 171));
  if (!m_career)
    for (int slot = 0; slot < 4; ++slot) HideRectangle(m_listItems[kRowFirstEvent + slot].action);

  if (m_refresh) {
    m_refresh = 0;
    if (game->m_unlockAll) ++m_cheatRefreshes;
    RefreshEvents();
  }
  // Runs on every update and not only after a reload, because tapping another slot changes the
  // button without raising m_refresh.
  UpdateRaceButton();

  if (!UpdatePhases(kBackRect)) return;
  if (m_chosenAction == kActionBack) {
    // With no slot chosen the race type stays as it was; the test also keeps -1 from being used as
    // an index.
    if (m_chosenSlot >= 0) game->m_raceType = m_events[m_chosenSlot].type;
    game->PopState(true);  // deletes this screen
  } else if (m_chosenAction == kActionDemoCar) {
    // The shown car becomes the player's, with its look; the screen stays in its outro.
    const int car = game->m_garageCarIndex;
    game->m_currentCar = static_cast<unsigned char>(car);
    Profile()->m_lastGarageCar = car;
    game->m_editedAspect.SaveTo(game->GetCarAnmObject(car), false);
    game->m_raceType = 1;
  }
}

void GS_SelectLocationMenu::RefreshEvents() {
  Game* game = m_game;
  for (int slot = 0; slot < 4; ++slot) {
    EventRecord& e = m_events[slot];
    e.type = game->GetTypeForCityEventSlotPair(m_city, slot);
    e.locked = game->isCityEventLocked(m_city, slot) ? 1 : 0;
    const int overlay = e.locked ? kFrameLockedEvent : GetIconForEventType(e.type);
    // Only the two button frames in the low 16 bits are kept, or the overlay of the city shown
    // before would mix with the new one. The overlay and its successor fill the upper bytes:
    // 0xA6A5 with overlay 40 becomes 0x2928A6A5.
    const unsigned base = static_cast<unsigned>(m_listItems[kRowFirstEvent + slot].icon) & 0xFFFFu;
    SetRowIcon(kRowFirstEvent + slot, base | static_cast<unsigned>(overlay & 0xFF) << 16 | static_cast<unsigned>((overlay + 1) & 0xFF) << 24);
  }
  m_chosenSlot = game->GetNextEventSlotToPlay(m_city);
  GAME_ASSERT(m_chosenSlot >= -1 && m_chosenSlot <= 3);
  // A slot out of range becomes none, since the code below and StartRace index arrays with it.
  if (m_chosenSlot < -1 || m_chosenSlot > 3) m_chosenSlot = -1;
  SetSelectedItem(m_chosenSlot >= 0 ? m_listItems[kRowFirstEvent + m_chosenSlot].action : -1);
  // Taken after SetSelectedItem, so that it remembers the selection just made.
  lastValidSelection = m_selected;
  // Without a chosen event the setup keeps the slot it had.
  if (m_chosenSlot >= 0) game->m_eventSlot = m_chosenSlot;
}

// The string set here decides more than the label: DoAction acts on a row's string id, so the
// locked string also leads a tap away from StartRace. m_events is read only once the slot is known
// not to be negative.
void GS_SelectLocationMenu::UpdateRaceButton() {
  // No chosen event counts as a locked one: the button reads 1273 and starts nothing.
  const bool locked = CityLocked(m_city) || m_chosenSlot < 0 || m_events[m_chosenSlot].locked;
  SetRowIcon(kRowRace, locked ? Icon(kFrameRaceButton, kFrameRaceButton) : Icon(kFrameRaceButton, kFrameRaceButton + 1));
  SetRowString(kRowRace, locked ? static_cast<int>(kActionLockedRace) : m_raceString);
}

void GS_SelectLocationMenu::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  if (action < m_barCount) {
    DoBarAction(action, value);
    return;
  }
  // Indices count the bar's items first: with one tab, index 1 is list row 0. An index past the
  // list is itself taken as the action.
  const int k = action - m_barCount;
  if (k < 0) return;
  m_chosenAction = k < m_listCount && m_listItems ? m_listItems[k].stringId : k;
  Game* game = m_game;
  switch (m_chosenAction) {
    case kActionFirstEvent:
    case kActionFirstEvent + 1:
    case kActionFirstEvent + 2:
    case kActionFirstEvent + 3: {
      const int slot = m_chosenAction - kActionFirstEvent;
      // The slot and the race setup stay untouched; only the selection returns to the last
      // unlocked event.
      if (m_events[slot].locked) {
        SetSelectedItem(lastValidSelection);
        PlaySound(game, 152);
      } else {
        lastValidSelection = m_selected;
        m_chosenSlot = slot;
        game->m_eventSlot = slot;
        PlaySound(game, 149);
      }
      break;
    }
    case kActionPreviousCity:
    case kActionNextCity:
      // Lets Update force its reload again for the new city while everything is unlocked.
      m_cheatRefreshes = 0;
      StepCity(m_chosenAction == kActionPreviousCity ? -1 : 1);
      PlaySound(game, 149);
      m_refresh = 1;
      SetSelectedItem(-1);
      break;
    case kActionRace:
      StartRace();
      break;
    case kActionLockedRace:
      SetSelectedItem(-1);
      PlaySound(game, 150);
      break;
    case kActionDemoCar:
      PlaySound(game, 150);
      game->m_city = m_city;
      game->m_raceType = 1;
      // This way out fades whatever the constructor was told.
      m_bFade = 1;
      SetMenuState(2);
      m_blinkFrames = 0;
      m_fadeFrames = FadeDuration();
      break;
    default:
      break;
  }
}

void GS_SelectLocationMenu::StepCity(int direction) {
  const int count = m_cityCount;
  if (count <= 0 || !m_game) return;
  // One round at most: with no unlocked city the shown one stays.
  int city = m_city;
  for (int i = 0; i < count; ++i) {
    // The remainder keeps the sign of the dividend in C++, hence the added count: with 6 cities,
    // going back from 0 gives -1, then 5.
    city = ((city + direction) % count + count) % count;
    if (CityLocked(city)) continue;
    const int old = m_city;
    m_city = city;
    m_game->Refresh_ScenesSprites(old, city);
    return;
  }
}

void GS_SelectLocationMenu::StartRace() {
  Game* game = m_game;
  SceneInfo* record = CityRecord(m_city);
  // Nothing to race without a record and an unlocked event.
  if (!record || m_chosenSlot < 0 || m_events[m_chosenSlot].locked) return;
  PlaySound(game, 150);
  game->m_city = m_city;
  game->m_eventSlot = m_chosenSlot;
  game->m_sceneNumber = record->sceneNumber;
  game->m_raceType = m_events[m_chosenSlot].type;
  if (m_career) {
    game->m_careerRace = 1;
    game->InitCareerProps();
  } else {
    // Outside a career the type of the chosen event is replaced by 1, with 3 laps and 5 opponents;
    // a career keeps the type stored just above.
    game->m_raceType = 1;
    game->m_lapCount = 3;
    game->m_opponentCount = 5;
    game->m_careerRace = 0;
  }
  game->GetSlotIdxForCityEventTypePair(game->m_city, game->m_raceType);
  StartRaceLoading(game, false);
}

void GS_SelectLocationMenu::EventTipText(int slot, unsigned short* out, int capacity) const {
  if (!out || capacity <= 0) return;
  // Ends the text at once, because the strlcat calls below append to what is there.
  out[0] = 0;
  const EventRecord& e = m_events[slot & 3];
  if (e.locked) {
    if (const unsigned short* locked = GetStringShort(kActionLockedRace)) strlcpy(out, capacity, locked);
    return;
  }
  static const unsigned short kEmpty[1] = {0};
  const unsigned short* name = GetStringShort(Game::getRaceTypeStringID(e.type, false));
  const unsigned short* tip = GetStringShort(Game::getEventTipShort(e.type));
  // Language 1 takes a space before the colon, the others none.
  const bool spaced = m_game && m_game->GetOwnerLanguage() == 1;
  // Codes 4 and 255 switch the name to the font's fourth colour and back.
  const unsigned short open[2] = {4, 0}, close[2] = {255, 0};
  strlcat(out, capacity, open);
  strlcat(out, capacity, name ? name : kEmpty);
  strlcat(out, capacity, close);
  strlcat(out, capacity, spaced ? " :\n " : ":\n ");
  strlcat(out, capacity, tip ? tip : kEmpty);
}

void GS_SelectLocationMenu::Render() {
  Game* game = m_game;
  if (!game) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  SceneInfo* record = CityRecord(m_city);
  Sprite* picture = record ? sprites->GetSprite(record->pictureSprite, record->package) : nullptr;

  if (picture) picture->PaintFrame(kPictureFrame, 0, 0, 0);
  if (g_pLib3D) {
    g_pLib3D->setColor(kDarken);
    g_pLib3D->fillRect(0, 0, W, H);
  }
  if (CityLocked(m_city)) {
    // A locked city shows its map faintly under a padlock, and unlike an unlocked one it never
    // reaches m_sceneNumber here.
    if (picture && record) picture->PaintFrame(record->locationMenuIndex, (W - kBarWidth) / 2 + 30, 112, kGhostPaint);
    if (m_pIcons) m_pIcons->PaintFrame(kFrameLock, m_viewportW / 2, 150, 0);
  } else if (record) {
    if (Sprite* maps = sprites->GetSprite(kMapSprite, 0)) {
      int box[4];
      FrameBox(maps, record->locationMenuIndex, box);
      // Subtracting the box's midpoint centres frames that do not start at their origin: a box
      // from 10 to 210 has its midpoint at 110, so at a width of 800 x is 290 and the frame covers
      // 300 to 500.
      maps->PaintFrame(record->locationMenuIndex, W / 2 - (box[0] + box[2]) / 2, 150, 0);
    }
    game->m_sceneNumber = record->sceneNumber;
  }

  if (m_pIcons) m_pIcons->PaintFrame(kFrameNamePlate, W / 2 - 156, 52, 0);
  if (record && m_pTitleFont) {
    m_pTitleFont->_color = -1;
    // The font object is used beyond this string, so its upper-case setting is put back after the
    // city's name.
    const bool upper = m_pTitleFont->_upperCase;
    m_pTitleFont->_upperCase = true;
    m_pTitleFont->DrawString(GetMenuString(record->nameStringId), W / 2, 77, 0x11, 0);
    m_pTitleFont->_upperCase = upper;
  }

  for (int row = 0; row < m_listCount; ++row) RenderItem(row, 0);
  RenderBar(!m_layout);
  RenderTitle(0, !m_layout);

  if (!m_career) return;
  for (int slot = 0; slot < 4; ++slot) {
    // The tip belongs to the chosen slot alone, while the medal call below is made for each of the
    // four.
    if (slot == m_chosenSlot)
      if (Sprite* font = game->getFontSpr(kTipFont)) {
        unsigned short text[kTextUnits];
        EventTipText(slot, text, kTextUnits);
        short table[2 * 16 + 1] = {};
        font->WrapText(text, table, 2 * 16 + 1, W - 40);
        font->_color = -1;
        font->DrawWrap(text, table, W / 2, kTipY, 0, -1, 0x11, 0);
        font->SetLineSpacing(3);
      }
    RenderEventMedal(slot);
  }
}

void GS_SelectLocationMenu::RenderEventMedal(int slot) {
  if (m_events[slot].locked || !m_pIcons || !m_listItems || m_city < 0 || m_city >= Game::kMaxCities) return;
  // Medals for the first three places only; other ranks and none draw nothing.
  const int rank = Profile()->m_bestRank[4 * m_city + slot];
  if (rank < 1 || rank > 3) return;
  const int frame = kFirstMedal + rank;
  int button[4], medal[4];
  FrameBox(m_pIcons, kFrameEventButton, button);
  FrameBox(m_pIcons, frame, medal);
  const int bw = button[2] - button[0], bh = button[3] - button[1], mw = medal[2] - medal[0];
  const MenuItem& row = m_listItems[kRowFirstEvent + slot];
  // The medal straddles the button edge that faces the screen's centre. For a button at 70, 100
  // wide, and a medal 30 wide, x is 155, centred on the right edge at 170; a button at 630 gets
  // 615, centred on its left edge.
  const int x = row.x > OS_SCREEN_W / 2 ? row.x - mw / 2 : row.x + bw - mw / 2;
  m_pIcons->PaintFrame(frame, x, row.y + bh / 4, 0);
}

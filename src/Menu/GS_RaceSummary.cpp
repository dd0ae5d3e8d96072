/*
 * Settles the race's results once, then presents them page by page. ApplyMenuSettings does all the
 * accounting: it records the best time, lets Populate build the earnings rows and m_earned, has
 * RewardPlayer credit the profile and tally new unlocks, and lays out when each row appears. After
 * that Render advances m_pageTimer and draws the page in m_page, while Update passes taps to
 * UpdatePageNav, which finishes the counting, turns the page or asks to leave. The progress values
 * saved before the unlock calls are shared by the tallies, the unlock page and the screen that
 * follows.
 */
#include "Menu/GS_RaceSummary.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Menu/GS_NewUnlockedCarsMenu.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kCities = 12, kSlots = 4, kGirls = 5, kCars = 100;
constexpr int kPrizeRanks = 8;
constexpr int kSceneWonBytes = 8;
// Marks a city event with no rank recorded yet; real ranks are better the lower they are.
constexpr int kNoRank = 255;
constexpr int kTapSound = 150, kNewCitySound = 184;
// Achievements: career races finished, cities raced in, money earned.
constexpr int kRacesAchievement = 0, kCitiesAchievement = 7, kEarnedAchievement = 11;

enum Strings {
  kPrompt = 20,
  kPrize = 21,
  kLevel = 57,
  kWonHeader = 1416,
  kLostHeader = 1417,
  kPenalties = 1538,
  kNothingNew = 1557,
  kUnlockedHeading = 1558,
  kNewEventsText = 1559,
  kNewItemsText = 1560,
  kEarnedText = 1567,
  kEarningsTitle = 1578,
  kUnlockedTitle = 1579,
  kSkillPoints = 1620,
  kBonuses = 1625,
  kFirstPlaceSuffix = 1645,
  kMoneyText = 1649,
};

enum Frames { kBackground = 0, kTitleBand = 27, kFooterBand = 186, kHeaderBand = 187, kTableBand = 188 };
constexpr int kBackgroundSprite = 59, kBadgeSprite = 64, kIconSheet = 2;
constexpr int kFirstTuningIcon = 119, kDecalIcon = 233;

const unsigned short kEmpty[1] = {0};
// Falls back to an empty string, so the formatting and drawing calls below do not receive null.
const unsigned short* Text(int id) {
  const unsigned short* s = GetStringShort(id);
  return s ? s : kEmpty;
}

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

// Sums are formed in 64 bits and cut back here: 2147483647 + 100 stays at the int limit instead of
// overflowing.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// value x (1 + bonus), in float and truncated; out-of-range products stop at the int limits.
int WithBonus(int value, float bonus) {
  // A value of 15 with a bonus of 0.1 gives 16.5 and returns 16.
  const float v = static_cast<float>(value) * (1.0f + bonus);
  // Only a NaN differs from itself; converting it to int would be undefined, so it counts as 0.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2 to the 31st, so whatever passes this test and the next
  // fits an int.
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Without a sheet the width is 0, and the icon layout then advances by its gaps alone.
int FrameWidth(Sprite* sheet, int frame) {
  if (!sheet) return 0;
  int w = 0, h = 0;
  sheet->ComputeFrameSize(frame, &w, &h);
  return w;
}

}  // namespace

GS_RaceSummary::GS_RaceSummary(CCarTiming timing, int rank) : m_timing(timing), m_rank(rank) {
  if (m_game && m_game->m_scene) m_game->m_scene->MuteEngineSound(m_game->m_muteEngineFlag);
}

void GS_RaceSummary::InitSprites() { LoadEndOfRaceSprites(*this); }

void GS_RaceSummary::ApplyMenuSettings() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  m_listItems = nullptr;
  m_listCount = 0;
  // Only a first place in a race of type 1 flags the scene, and only for the indices the flag
  // array covers.
  if (game && game->m_raceType == 1 && m_rank == 1) {
    const int scene = Game::GetSceneIndex(game->m_sceneNumber);
    if (scene >= 0 && scene < kSceneWonBytes) profile->m_trackFlags[scene] = 1;
  }
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  SetSelectedItem(-1);
  m_selectedTab = -1;
  m_titleId = kTitle;
  m_barItems = nullptr;
  m_barCount = 0;
  if (!game) return;
  // Cleared before the unlocking calls, as TallyEvents reads these marks and would count a city
  // left over from an earlier race.
  std::memset(game->m_newCityMarks, 0, sizeof game->m_newCityMarks);

  const int ms = m_timing.GetTimeInMilliSeconds();
  // A time of 0 is not taken as a record, because no later time could beat it.
  if (ms != 0) {
    const SceneInfo* scene = game->GetScene(game->m_sceneNumber);
    // Lower is better, and a scene without a record is tested for separately so that its first
    // time is accepted.
    if (scene && (scene->bestTime == Game::kNoBestTime || scene->bestTime > ms)) game->SetCrtScene_BestTime(ms);
  }
  if (game->GameWonByType()) game->UpdateTracksUnlocking(0, 0);
  game->CheckGeneralTrophiesStatus();
  // Populate comes first: RewardPlayer relies on the page it chose and on m_earned.
  Populate();
  RewardPlayer();

  int frame = 0;
  for (int i = 0; i < m_rowCount; ++i) {
    // The entries are running end frames, so each row starts where the one before ended. At 30
    // steps a second, two rows with money end at frames 60 and 120; a row worth 0 takes a fixed
    // short time instead.
    frame += m_rows[i].value != 0 ? 2 * game->m_stepsPerSecond : kZeroRowFrames;
    m_revealFrames[i] = static_cast<short>(frame);
  }
  // The pair -1, -1 resets the counter, so the footer's amounts start counting from the beginning.
  increaseNr(-1, -1, -1);
}

void GS_RaceSummary::AddRow(const unsigned short* label, int count, int value) {
  // A row beyond the table is dropped without notice, and its value is then missing from the sum
  // in Populate.
  if (m_rowCount >= kMaxRows) return;
  Row& row = m_rows[m_rowCount++];
  int n = 0;
  // Copies at most kRowUnits - 1 units to leave room for the terminator; a null label gives an
  // empty one.
  for (; label && label[n] && n < kRowUnits - 1; ++n) row.label[n] = label[n];
  row.label[n] = 0;
  row.count = count;
  row.value = value;
  m_lastRowValue = value;
}

void GS_RaceSummary::AddRow(int labelId, int count, int value) { AddRow(Text(labelId), count, value); }

void GS_RaceSummary::Populate() {
  Game* game = m_game;
  // The player's car keeps one block of event counters, which the point system counts into
  // during the race: there is no second block to fold in.
  if (!game || !game->GameWonByType()) {
    // This page also tells RewardPlayer to credit nothing.
    m_page = kPageLost;
    m_rowCount = 0;
    return;
  }
  m_page = kPageNone;
  m_earned = 0;
  m_rowCount = 0;
  m_pageTimer = 0;
  PointSystem* points = game->m_pointSystem;
  if (points) points->m_moneyMultiplier = 1;
  const CCar* player = game->PlayerCar();
  GAME_CLASS_ASSERT(player != nullptr);

  const float bonus = game->GetGirlBonus(0);
  // Ranks count from 1 and the prize slots from 0, so rank 3 reads slot 2; a rank outside 1-8
  // earns no prize.
  const int prize = m_rank >= 1 && m_rank <= kPrizeRanks ? game->m_configSlots[m_rank - 1] : 0;
  AddRow(kPrize, -1, WithBonus(prize, bonus));
  AddRow(kSkillPoints, -1, WithBonus(game->m_scene ? game->m_scene->m_totalSkillPoints : 0, bonus));
  const auto category = [&](PointSystem::EEventType c, int& money, int& count) {
    // Both results are zeroed first, so without a point system the rows still appear, with 0.
    money = count = 0;
    if (points) points->GetEventStatistics(c, money, count);
  };
  for (PointSystem::EEventType c : {PointSystem::TYPE_NEAR_MISS, PointSystem::TYPE_JUMP, PointSystem::TYPE_SMASH,
                                    PointSystem::TYPE_TAKEDOWN}) {
    int money, count;
    category(c, money, count);
    AddRow(PointSystem::GetEventMessageText(c), count, WithBonus(money, bonus));
  }
  // Penalties join the sum as they are stored, without the bonus; a count of -1 means that no "x
  // n" follows the label.
  AddRow(kPenalties, -1, player ? player->m_penalties : 0);
  int money, count;
  category(PointSystem::TYPE_OTHER, money, count);
  AddRow(kBonuses, -1, WithBonus(money, bonus));

  // Added up from the rows themselves, so the total agrees with what the page lists.
  int64_t earned = 0;
  for (int i = 0; i < m_rowCount; ++i) earned += m_rows[i].value;
  m_earned = Clamp(earned);
  // The achievement is a running total over races: its present value is read, this race is added
  // and the sum is stored.
  Game::SetAchievementCrtStatus(kEarnedAchievement,
                                Clamp(int64_t{Game::GetAchievementCrtStatus(kEarnedAchievement)} + m_earned));
  Game::UpdateAchievements();
}

// Credits the earnings and works out what the race unlocked. The order matters: balances and
// progress are saved first, then the profile is changed, and only then are old and new progress
// compared.
void GS_RaceSummary::RewardPlayer() {
  Game* game = m_game;
  if (!game || m_page == kPageLost) return;
  CGameSettings* profile = Profile();
  // UpdatePageNav puts these two values back after a race outside the career.
  m_pointsBefore = profile->m_totalPoints;
  m_moneyBefore = profile->m_money;
  const bool career = game->m_careerRace == 1;

  if (career) {
    const int city = game->m_city;
    const int slot = game->GetSlotIdxForCityEventTypePair(city, game->m_raceType);
    GAME_CLASS_ASSERT(slot >= 0 && slot < kSlots);
    Game::IncAchievementCrtStatus(kRacesAchievement);
    // A city without a slot of this race type has no record to keep.
    if (slot >= 0 && slot < kSlots && city >= 0 && city < kCities) {
      // One index for each city and slot: city 2, slot 3 gives 2 * 4 + 3 = 11, and the last is 47.
      const int e = city * kSlots + slot;
      if (m_earned >= profile->m_bestScore[e]) profile->m_bestScore[e] = m_earned;
      const int rank = game->GameRankByType();
      // A negative rank is not stored; otherwise the first result, or a lower and thus better
      // rank, replaces the record.
      if (rank >= 0 && (profile->m_bestRank[e] == kNoRank || rank < profile->m_bestRank[e]))
        profile->m_bestRank[e] = static_cast<unsigned char>(rank);
      // The count stops at 255. Its being nonzero is what marks the city as raced further down.
      if (profile->m_wins[e] < 255) ++profile->m_wins[e];
    }
  }
  profile->m_totalPoints = Clamp(int64_t{profile->m_totalPoints} + m_earned);
  profile->m_money = Clamp(int64_t{profile->m_money} + m_earned);
  game->SetCrtScene_BestScore(profile->m_totalPoints);
  game->LimitArcadeMoney();

  m_newGirls = m_newCars = m_newCities = m_newEvents = m_newTuningCount = m_newDecalCount = 0;
  std::memset(m_newEventTypes, 0, sizeof m_newEventTypes);
  std::memset(m_newTuning, 0, sizeof m_newTuning);
  m_hasUnlocks = m_movieShown = false;
  // Must be read before the update calls below, which change both values; the new-cars screen
  // receives them too.
  m_levelBefore = profile->m_completionLevel;
  m_wonBefore = profile->m_eventsWon;

  bool rose = game->UpdateCompletionLevel();
  if (game->UpdateEventsWon()) {
    game->UnlockItemsForEventsWon();
    // A change in events won applies the unlocks of both kinds, and counts as progress even if the
    // level stayed the same.
    game->UnlockItemsForCompletionLevel(profile->m_completionLevel, false);
    rose = true;
  }
  const int level = profile->m_completionLevel, won = profile->m_eventsWon;
  if (career && rose) {
    for (int g = 0; g < kGirls; ++g) m_newGirls += NewlyReached(game->getGirlUnlockLevel(g), m_levelBefore, level);
    // The two conditions are joined by an or, so a car that qualifies both ways still adds 1.
    for (int car = 0; car < kCars; ++car)
      m_newCars += NewlyReached(game->getCarUnlockLevel(car, 1), m_wonBefore, won) ||
                   NewlyReached(game->getCarUnlockLevel(car, 0), m_levelBefore, level);
  }
  TallyEvents(level, won);

  // Counts cities with at least one recorded win. The break leaves only the slot loop, so two won
  // slots in a city still add 1, and the achievement is set to the count rather than increased by
  // it.
  int raced = 0;
  for (int city = 0; city < kCities; ++city)
    for (int slot = 0; slot < kSlots; ++slot)
      if (profile->m_wins[city * kSlots + slot] != 0) {
        ++raced;
        break;
      }
  Game::SetAchievementCrtStatus(kCitiesAchievement, raced);

  TallyTuning(level, won);
  // Decals are tested against events won alone, unlike cars, events and tuning, which may also
  // open by level.
  for (int decal = 0; decal < kMaxDecals; ++decal)
    if (NewlyReached(game->getDecalUnlockLevel(decal, 1), m_wonBefore, won) && m_newDecalCount < kMaxDecals)
      m_newDecals[m_newDecalCount++] = decal;

  m_hasUnlocks = m_newGirls > 0 || m_newCars > 0 || m_newCities > 0 || m_newTuningCount > 0 || m_newEvents > 0 ||
                 m_newDecalCount > 0;
  game->CreateMusic(kMusicTrack);
  game->PlayMusic(true, true);
}

// Counts event types rather than slots: if two slots of type 6 open, m_newEvents rises by 1. The
// unlock page draws one icon for each type flagged here.
void GS_RaceSummary::TallyEvents(int level, int won) {
  Game* game = m_game;
  for (int city = 0; city < kCities; ++city) {
    const SceneInfo* record = game->GetCityRecord(city);
    for (int slot = 0; slot < kSlots; ++slot) {
      if (!NewlyReached(game->getEventUnlockLevel(city, slot, 1), m_wonBefore, won) &&
          !NewlyReached(game->getEventUnlockLevel(city, slot, 0), m_levelBefore, level))
        continue;
      // A record's type outside 1-12 is no race to announce.
      const int type = record ? record->eventSlots[slot][0] : 0;
      // The range test also protects the index into m_newEventTypes; a city without a record has
      // type 0 and is passed over.
      if (type < 1 || type >= kEventTypes || m_newEventTypes[type]) continue;
      m_newEventTypes[type] = 1;
      ++m_newEvents;
    }
    if (game->m_newCityMarks[city] && m_newEvents != 0) ++m_newCities;
  }
}

void GS_RaceSummary::TallyTuning(int level, int won) {
  Game* game = m_game;
  for (int type = 0; type < kTuningTypes; ++type)
    for (int kit = 0; kit < 3; ++kit)
      if (NewlyReached(game->getTuningUnlockValue(type, kit, 1), m_wonBefore, won) ||
          NewlyReached(game->getTuningUnlockValue(type, kit, 0), m_levelBefore, level)) {
        // One bit for each kit: kits 0 and 2 give the mask 5. DrawPageUnlocked tests the same
        // bits.
        m_newTuning[type] |= 1u << kit;
        // Counts kits, not types, so the mask 5 adds 2.
        ++m_newTuningCount;
      }
}

// Counts from one amount to another, one step a call, with a single countdown shared by all
// callers. From 0 to 300 in 60 frames the calls return 0, 5, 10 and so on up to 295, and then 300
// for good. Only the pair -1, -1 starts it over.
int GS_RaceSummary::increaseNr(int from, int to, int frames) {
  if (from == -1 && to == -1) {
    m_countFrom = m_countTo = m_countdown = -1;
    return 0;
  }
  if (frames <= 0 || from == m_countFrom || to == m_countTo || m_countdown == 0) return to;
  // A countdown of -1 means not started, so the first call begins with the full number of frames
  // and returns the starting amount.
  const int e = m_countdown == -1 ? frames : m_countdown;
  m_countdown = e - 1;
  // The product is formed in double, so a large difference times the frames cannot overflow an
  // int.
  return static_cast<int>(from + static_cast<double>(to - from) * (frames - e) / frames);
}

// Handles one tap and returns 1 when the screen should be left, otherwise 0.
int GS_RaceSummary::UpdatePageNav() {
  if (CTouchScreen::s_mouseCount <= 0) return 0;
  // Cleared at once, so that the tap which turns a page is not taken for the next one as well.
  CTouchScreen::ClearEvents();
  PlaySound(m_game, kTapSound);
  switch (m_page) {
    case kPageNone:
      m_page = kPageEarnings;
      m_pageTimer = 0;
      return 0;
    case kPageEarnings: {
      // A tap during the count jumps to its end; it takes another tap to move on.
      if (m_pageTimer < LastRevealFrame()) {
        m_pageTimer = LastRevealFrame();
        return 0;
      }
      if (m_game && m_game->m_careerRace == 1) {
        m_page = kPageUnlocked;
        // The timer restarts with each page; on the unlock page the prompt shows whatever its
        // value.
        m_pageTimer = 0;
        if (m_newCities > 0) PlaySound(m_game, kNewCitySound);
        return 0;
      }
      // Outside the career the earnings were credited only for display, so both balances return to
      // their values before the race.
      CGameSettings* profile = Profile();
      profile->m_totalPoints = m_pointsBefore;
      profile->m_money = m_moneyBefore;
      return 1;
    }
    // The lost page and the unlock page have nothing further to show, so a tap leaves.
    default: return 1;
  }
}

void GS_RaceSummary::Update() {
  Game* game = m_game;
  if (!game) return;
  game->ResumeMusic();
  switch (GetMenuState()) {
    case 0:
      // Render advances the timer too, so the count is restarted here, when input begins.
      m_pageTimer = 0;
      SetMenuState(1);
      break;
    case 1:
      if (UpdatePageNav() == 1) {
        SetMenuState(2);
        m_chosenAction = kLeave;
      }
      break;
    case 2:
      if (m_blinkFrames > 0) {
        --m_blinkFrames;
        break;
      }
      if (m_chosenAction != kLeave) {
        SetMenuState(1);
        break;
      }
      // Left behind the next screen; the stack keeps it until that one clears it.
      SetMenuState(3);
      if (game->m_careerRace == 1) {
        // Saved before the next screen is pushed, once the rewards are in the profile.
        game->SaveData(true);
        // The old progress values go along because the new-cars screen compares them with the
        // profile again to build its own list.
        if (m_newCars != 0)
          PushScreen<GS_NewUnlockedCarsMenu>(game, m_levelBefore, m_wonBefore);
        else
          PushScreen<GS_EndRaceScreen>(game);
      } else {
        PushScreen<GS_EndRaceScreen>(game);
      }
      break;
    // A screen that has already moved on is in state 3; if it is updated again it goes back to
    // taking taps.
    default: SetMenuState(1); break;
  }
}

void GS_RaceSummary::DoAction(int action, int) {
  // ApplyMenuSettings leaves the list null, so this returns at once unless rows are set
  // afterwards.
  if (!m_listItems || action < 0 || action >= m_listCount) return;
  m_chosenAction = m_listItems[action].stringId;
  SetSelectedItem(action);
  SetMenuState(2);
}

void GS_RaceSummary::DrawHeader() {
  Game* game = m_game;
  Sprite* font = game->getFontSpr(67);
  if (!font) return;
  const int W = OS_SCREEN_W;
  if (m_page == kPageLost) {
    font->DrawString(Text(kLostHeader), W / 2, 81, 0x11, 0);
    return;
  }
  if (m_rank >= 1 && m_rank <= kPrizeRanks)
    if (Sprite* badges = GeneralSprite(kBadgeSprite)) badges->PaintFrame(m_rank - 1, W / 2, 81, 0);
  font->DrawString(Text(kWonHeader), W / 2 - 157, 81, 0x11, 0);
  const CCar* player = game->PlayerCar();
  // The rank on the player's car is preferred; the one given to the constructor is the fallback.
  const int rank = player ? player->m_rank : m_rank;
  // Four suffix strings follow one another: ranks 1, 2 and 3 have their own and higher ones share
  // the last, so rank 6 clamps to 3 and uses 1648.
  const int suffix = kFirstPlaceSuffix + std::clamp(rank - 1, 0, 3);
  unsigned short place[kRowUnits];
  snprintf(place, kRowUnits, "%d%s", ((rank % 10) + 10) % 10, Text(suffix));
  font->DrawString(place, 3 * W / 4 - 67, 81, 0x11, 0);
}

void GS_RaceSummary::DrawFooter() {
  Game* game = m_game;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const int last = LastRevealFrame();
  // The amounts roll only while rows are still being revealed; in other cases the final values are
  // drawn.
  const bool counting = m_page == kPageEarnings && m_pageTimer < last;
  unsigned short money[Game::kMaxMoneyChars];
  if (Sprite* font = game->getFontSpr(62)) {
    game->FormatMoney(counting ? increaseNr(0, m_earned, last) : m_earned, money, true);
    snprintf(m_text, kTextUnits, "%s %s", Text(kEarnedText), money);
    font->DrawString(m_text, W / 2, H - 85, 0x11, 0);
  }
  if (Sprite* font = game->getFontSpr(67)) {
    int m = Profile()->m_money;
    // The balance was already credited, so the count starts from the earlier one: 5000 with 1200
    // earned rolls up from 3800. If that start is below 1 the final balance is shown at once.
    if (int64_t{m} - m_earned >= 1 && counting) m = increaseNr(m - m_earned, m, last);
    game->FormatMoney(m, money, true);
    snprintf(m_text, kTextUnits, "%s %s", Text(kMoneyText), money);
    font->DrawString(m_text, W / 2 - 207, H - 32, 0x10, 0);
    // The stored level counts from 0, the displayed one from 1.
    snprintf(m_text, kTextUnits, "%s %d", Text(kLevel), Profile()->m_completionLevel + 1);
    font->DrawString(m_text, 3 * W / 4 - 67, H - 32, 0x11, 0);
  }
  const bool prompt = m_pageTimer >= last || m_page == kPageUnlocked || m_page == kPageLost;
  // The prompt blinks, visible for 7 of every 16 frames.
  if (prompt && game->m_frameCount % 16 < 7)
    if (Sprite* font = game->getFontSpr(66)) font->DrawString(Text(kPrompt), W / 2, H - 120, 0x11, 0);
}

void GS_RaceSummary::Render() {
  Game* game = m_game;
  if (!game) return;
  // The reveal is timed in drawn frames, so the counting advances here and not in Update.
  ++m_pageTimer;
  game->ResumeMusic();
  Sprite* font67 = game->getFontSpr(67);
  // The font is shared, so its upper-case flag is remembered and put back at the end.
  const bool upper = font67 ? font67->_upperCase : false;
  if (font67) font67->_upperCase = true;

  const int W = OS_SCREEN_W;
  if (Sprite* back = GeneralSprite(kBackgroundSprite)) back->PaintFrame(kBackground, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, static_cast<int>(m_itemPaint));
  if (Sprite* sheet = GeneralSprite(kIconSheet)) {
    sheet->PaintFrame(kTitleBand, W / 2, 1, 0);
    sheet->PaintFrame(kHeaderBand, W / 2, 42, 0);
    sheet->PaintFrame(kTableBand, W / 2, 139, 0);
    sheet->PaintFrame(kFooterBand, W / 2, 423, 0);
  }
  DrawHeader();
  // The first drawn frame turns the initial page into the earnings page without waiting for a tap.
  if (m_page == kPageNone) m_page = kPageEarnings;
  switch (m_page) {
    case kPageLost: DrawPageLose(); break;
    case kPageEarnings: DrawPageStats(); break;
    case kPageUnlocked: DrawPageUnlocked(); break;
    default: break;
  }
  if (font67) font67->_color = -1;
  DrawFooter();
  if (font67) {
    font67->_color = -1;
    font67->_upperCase = upper;
  }
}

void GS_RaceSummary::DrawPageStats() {
  Game* game = m_game;
  const int W = OS_SCREEN_W;
  if (Sprite* title = game->getFontSpr(62)) title->DrawString(Text(kEarningsTitle), W / 2, 2, 1, 0);
  Sprite* font = game->getFontSpr(65);
  if (!font || m_rowCount <= 0) return;
  const bool upper = font->_upperCase;
  font->_upperCase = true;
  // The rows share 165 pixels: eight rows stand 20 apart, the last at 160 + 7 * 20 = 300. The test
  // above keeps the divisor from being 0.
  const int pitch = 165 / m_rowCount;
  int y = 160;
  unsigned short money[Game::kMaxMoneyChars];
  for (int i = 0; i < m_rowCount; ++i, y += pitch) {
    const int start = i == 0 ? 0 : m_revealFrames[i - 1];
    const int end = m_revealFrames[i];
    // End frames never fall from row to row, so once one row has not started the later ones have
    // not either.
    if (start > m_pageTimer) break;
    const Row& row = m_rows[i];
    font->DrawString(row.label, W / 2 - 200, y, 0, 0);
    if (row.count >= 0) {
      int w = 0;
      // The label is measured so that the count can follow it directly.
      font->GetStringSize(row.label, &w, nullptr);
      snprintf(m_text, kTextUnits, "x %d", row.count);
      font->DrawString(m_text, W / 2 - 199 + w, y, 0, 0);
    }
    // Progress runs from 0 to 256: between frames 60 and 120, frame 90 gives 30 * 256 / 60 = 128,
    // so a row worth 500 shows 250. An empty span counts as finished, which also avoids dividing
    // by 0.
    const int f = m_pageTimer >= end || end <= start ? 256 : std::min(256, (m_pageTimer - start) * 256 / (end - start));
    game->FormatMoney(Clamp(int64_t{row.value} * f / 256), money, true);
    font->DrawString(money, W / 2 + 200, y, 2, 0);
  }
  font->_upperCase = upper;
}

void GS_RaceSummary::DrawPageUnlocked() {
  Game* game = m_game;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  Sprite* font = game->getFontSpr(13);
  if (font) font->_color = -1;
  if (Sprite* title = game->getFontSpr(62)) title->DrawString(Text(kUnlockedTitle), W / 2, 2, 1, 0);

  if (m_newGirls > 0 && !m_movieShown) {
    const int level = Profile()->m_completionLevel;
    for (int g = 0; g < kGirls; ++g) {
      if (!NewlyReached(game->getGirlUnlockLevel(g), m_levelBefore, level)) continue;
      // Set before the push, so the page draws its text when this screen comes back instead of
      // starting the movie again. The loop returns at the first match, so one movie plays at most.
      m_movieShown = true;
      g_nCrtMovie = g + 1;
      game->StopMusic(true);
      game->StopAllAudio();
      PushScreen<GS_TrailerMovie>(game);
      return;
    }
  }
  if (!font) return;
  if (!m_hasUnlocks || (m_newEvents <= 0 && m_newTuningCount <= 0)) {
    font->DrawString(Text(kNothingNew), W / 2, H / 2, 0x11, 0);
    return;
  }
  if (game->GetOwnerLanguage() == 5) {
    if (Sprite* wide = game->getFontSpr(67)) wide->DrawString(Text(kUnlockedHeading), W / 3 - 69, 161, 0, 0);
  } else {
    font->DrawString(Text(kUnlockedHeading), W / 3 - 69, 165, 0, 0);
  }
  Sprite* sheet = m_pIcons;
  if (m_newEvents > 0) {
    snprintf(m_text, kTextUnits, "%d %s", m_newEvents, Text(kNewEventsText));
    font->DrawString(m_text, W / 3 - 70, 180, 0, 0);
    const int x0 = W / 3 - 42;
    int x = x0, y = 204;
    for (int type = 1; type < kEventTypes; ++type) {
      if (!m_newEventTypes[type]) continue;
      const int icon = GetIconForEventType(type);
      if (sheet) sheet->PaintFrame(icon, x, y, 0);
      x += FrameWidth(sheet, icon) + 5;
      // The next position decides the line break, 140 pixels after the start: icons 30 wide
      // advance by 35, so four fit on a line.
      if (x >= W / 3 + 98) {
        y += 30;
        x = x0;
      }
    }
  }
  const int items = m_newTuningCount + m_newDecalCount;
  if (items <= 0) return;
  snprintf(m_text, kTextUnits, "%d %s", items, Text(kNewItemsText));
  font->DrawString(m_text, W - W / 3 - 90, 180, 0, 0);
  const int x0 = W - 70 - W / 3;
  // Counts the tuning icons still to draw, so that no new line is begun after the last of them.
  int x = x0, y = 210, left = m_newTuningCount;
  for (int type = 0; type < kTuningTypes; ++type)
    for (int kit = 0; kit < 3; ++kit) {
      if (!(m_newTuning[type] >> kit & 1)) continue;
      // Each tuning type owns two frames, so type 3 uses 119 + 6 = 125, and its kits all draw the
      // same icon.
      const int icon = kFirstTuningIcon + 2 * type;
      const int w = FrameWidth(sheet, icon);
      if (sheet) sheet->PaintFrame(icon, x, y, 0);
      --left;
      if (x + w >= x0 + 120 && left > 0) {
        y += 50;
        x = x0;
      } else {
        x += w + 5;
      }
    }
  const int w = FrameWidth(sheet, kDecalIcon);
  for (int d = 0; d < m_newDecalCount; ++d) {
    // Decals carry on where the tuning icons stopped, so the room is checked before painting and
    // not after.
    if (x + w >= x0 + 120) {
      y += 50;
      x = x0;
    }
    if (sheet) sheet->PaintFrame(kDecalIcon, x, y, 0);
    x += w + 5;
  }
}

// Draws one line of fixed text chosen by race type; a type outside 1-11 draws nothing.
void GS_RaceSummary::DrawPageWin() {
  Game* game = m_game;
  Sprite* font = game ? game->getFontSpr(67) : nullptr;
  if (!font) return;
  char line[64] = {};
  switch (game->m_raceType) {
    case 1: snprintf(line, sizeof line, "Normal:"); break;
    case 2: snprintf(line, sizeof line, "Last man:"); break;
    case 3: snprintf(line, sizeof line, "Points:"); break;
    case 4: snprintf(line, sizeof line, "Ghost:"); break;
    case 5: snprintf(line, sizeof line, "Duel:"); break;
    case 6:
      snprintf(line, sizeof line, "Drift: %d of %d", game->m_scene ? game->m_scene->m_totalSkillPoints : 0, 10000);
      break;
    case 7: snprintf(line, sizeof line, "Vigilante:"); break;
    case 8: snprintf(line, sizeof line, "Escape:"); break;
    case 9: snprintf(line, sizeof line, "Time trial: "); break;
    case 10: snprintf(line, sizeof line, "Cash: %d of %d", 0, 10000); break;
    case 11: snprintf(line, sizeof line, "Test drive: No special req"); break;
    default: return;
  }
  font->DrawString(line, OS_SCREEN_W / 2, OS_SCREEN_H / 2 - 40, 0x11, 0);
}

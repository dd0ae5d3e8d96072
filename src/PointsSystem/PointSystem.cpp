// The point system's tables, near-miss chains, message queue and statistics. Scoring an
// event is PointSystem_Events.cpp.
#include "PointsSystem/PointSystem.h"

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

namespace {

constexpr int kFont = 10;
constexpr int kFirstCategoryText = 1619;
constexpr unsigned kLanguage5Box = 0x80FFFFFF;

Game* TheGame() { return g_pMainGameClass; }

// With no Game this is false, so UpdatePointMessage and DrawPointMessage go on to their own
// checks.
bool InRaceType12() {
  const Game* g = TheGame();
  return g && g->m_raceType == 12;
}

CCar* PlayerCar() {
  Game* g = TheGame();
  return g && g->m_scene ? g->m_scene->GetPlayerCar() : nullptr;
}

bool ValidEvent(int e) { return e >= 0 && e < PointSystem::kEventCount; }

// Slide of a drift text by its counter: in from the right over 0-4, held to 25, out over 26-30.
int DriftTextOffset(int w, int c) {
  // For w = 100 the offset is 100, 80, 60, 40, 20 at counters 0 to 4 and 20 up to 100 at 26 to 30.
  // Multiplying before dividing keeps the steps even in whole pixels.
  if (c <= 4) return w * (5 - c) / 5;
  if (c <= 25) return 0;
  return w * (c - 25) / 5;
}

}  // namespace

// Indexed by EEvent, so the row order must follow the enum. A text of -1 keeps ManageEvent from
// queueing the event; the category decides which rows the category form of GetEventStatistics adds
// up.
const PointSystem::SActionMessage PointSystem::k_ActionMessages[kEventCount] = {
    {1497, TYPE_NEAR_MISS, 0}, {1498, TYPE_SMASH, 0},    {-1, TYPE_OTHER, 0},       {-1, TYPE_OTHER, 0},
    {1499, TYPE_DRIFT, 0},     {1500, TYPE_DRIFT, 0},    {1501, TYPE_DRIFT, 0},     {1502, TYPE_DRIFT, 0},
    {-1, TYPE_DRIFT, 0},       {1503, TYPE_TAKEDOWN, 0}, {1504, TYPE_TAKEDOWN, 0},  {1505, TYPE_OTHER, 0},
    {1506, TYPE_OTHER, 0},     {1507, TYPE_JUMP, 0},     {1509, TYPE_OTHER, 0},     {1510, TYPE_TAKEDOWN, 0},
    {1511, TYPE_TAKEDOWN, 0},  {1512, TYPE_OTHER, 1},    {1514, TYPE_OTHER, 0},     {1516, TYPE_OTHER, 1},
    {1521, TYPE_OTHER, 0},     {1522, TYPE_OTHER, 0},    {1523, TYPE_SMASH, 0},     {1524, TYPE_OTHER, 0},
    {1525, TYPE_OTHER, 0},     {1526, TYPE_TAKEDOWN, 0}, {1527, TYPE_OTHER, 0},     {1528, TYPE_OTHER, 0},
    {1529, TYPE_OTHER, 0},     {1536, TYPE_OTHER, 0},    {1536, TYPE_OTHER, 0},
};

// The qualified calls state what holds in a constructor anyway: an override in a derived class is
// not reached from here.
PointSystem::PointSystem() {
  m_moneyMultiplier = 1;
  m_count = 0;
  m_readIndex = 0;
  m_lastIndex = -1;
  PointSystem::RefreshFont();
  PointSystem::ClearEvents();
}

// The font belongs to the sprite manager.
PointSystem::~PointSystem() { m_font = nullptr; }

// Without a Game there is no language to map the font index by, so the plain index is used.
void PointSystem::RefreshFont() {
  Game* g = TheGame();
  m_font = CSingleton<SpriteManager>::GetInstance()->GetSprite(g ? g->GetLanguageFontIndex(kFont) : kFont, 0);
}

// Old ring entries stay in memory but a count of 0 puts them out of reach. With m_lastIndex at -1
// the next message goes to slot 0, where m_readIndex points. The Game's event box is not touched.
void PointSystem::ClearEvents() {
  m_count = 0;
  m_lastIndex = -1;
  m_readIndex = 0;
  PointSystem::ResetTimeExpMultipliers();
}

// ------------------------------------------------------------------ near-miss chains

void PointSystem::ResetTimeExpMultiplier(int e) {
  // An expiry of -1 marks an event without a chain: marking and expiry both pass it by, so its
  // multiplier stays 1.
  if (!ValidEvent(e)) return;
  m_chains[e].multiplier = 1;
  m_chains[e].expiry = (e == EVENT_NEAR_MISS || e == EVENT_OVERTAKE) ? kChainMs : -1;
  m_chains[e].lastCall = 0;
}

void PointSystem::ResetTimeExpMultipliers() {
  for (int e = 0; e < kEventCount; ++e) ResetTimeExpMultiplier(e);
}

// The first mark takes the multiplier from 1 to 2, and each further one restarts the chain's time.
void PointSystem::MarkTimeExpMultiplierCall(int e) {
  if (!ValidEvent(e) || m_chains[e].expiry == -1) return;
  ++m_chains[e].multiplier;
  m_chains[e].lastCall = GetCurrentTimeMiliseconds();
}

void PointSystem::UpdateTimeExpMultipliers() {
  // One reading of the clock serves all chains. The comparison is strict, so a chain exactly
  // kChainMs old is still alive.
  const int now = GetCurrentTimeMiliseconds();
  for (Chain& c : m_chains)
    if (c.expiry != -1 && now - c.lastCall > c.expiry) c.multiplier = 1;
}

int PointSystem::GetTimeExpMultiplier(int e) const { return ValidEvent(e) ? m_chains[e].multiplier : 1; }

// ------------------------------------------------------------------ points and texts

int PointSystem::GetPoints(int e, EType kind) const {
  if (!ValidEvent(e) || kind < 0 || kind >= kPointTypeCount) return 0;
  const Game* g = TheGame();
  // Overrides replace only the base column; nitro, crime and the fourth value come from the table.
  // The first entry matching both race type and event wins, the count is held to the array's size,
  // and without a road map no override applies.
  if (kind == POINTS_BASE && g && g->m_pointOverrideCount > 0) {
    const CMap* map = g->m_scene ? g->m_scene->m_map : nullptr;
    const int n = g->m_pointOverrideCount < Game::kMaxPointOverrides ? g->m_pointOverrideCount : Game::kMaxPointOverrides;
    for (int i = 0; map && i < n; ++i) {
      const PointOverride& o = g->m_pointOverrides[i];
      if (o.raceType == map->m_raceType && o.event == e) return o.points;
    }
  }
  return m_points[e][kind];
}

int PointSystem::GetEventMessageText(EEventType category) {
  return category >= 0 && category < TYPE_COUNT ? kFirstCategoryText + category : 0;
}

int PointSystem::GetActionMessageText(EEvent e) { return ValidEvent(e) ? k_ActionMessages[e].text : -1; }

void PointSystem::ChangeEventText(SActionMessage, EEvent) {}

// Level L starts at threshold L - 1, and level 0 at zero points. With thresholds of 100 and 300, a
// car at level 1 with 150 points gives 50. Levels past the last use the last threshold.
int PointSystem::GetCrimePointsInCurrentLevel(const CCar& car) const {
  const int level = car.m_crimeLevel;
  if (level <= 0) return car.m_crimePoints;
  return car.m_crimePoints - m_crimeThresholds[level <= kCrimeLevelCount ? level - 1 : kCrimeLevelCount - 1];
}

// The result is a total counted from zero, not from the start of the level: with thresholds of 100
// and 300, level 1 gives 300.
int PointSystem::GetMaxCrimePointsInCurrentLevel(const CCar& car) const {
  const int level = car.m_crimeLevel;
  return m_crimeThresholds[level < 0 ? 0 : (level < kCrimeLevelCount ? level : kCrimeLevelCount - 1)];
}

// ------------------------------------------------------------------ statistics

int PointSystem::Counted(const CCar& car, int e) const {
  // Recomputed from today's reward, multiplier and overrides, not a record of what was paid. The
  // event must be valid, as the index is not checked here.
  return car.m_eventCounts[e] * GetMoneyReward(static_cast<EEvent>(e));
}

// The series and police takedowns are counted with the takedowns and again as their own events.
void PointSystem::AddTakedownStatistics(const CCar& car, int& money, int& count) const {
  count += car.m_eventCounts[EVENT_TAKEDOWN] + car.m_eventCounts[EVENT_TAKEDOWN_SERIES] + car.m_eventCounts[EVENT_COP_TAKEDOWN];
  money += Counted(car, EVENT_TAKEDOWN) + Counted(car, EVENT_TAKEDOWN_SERIES) + Counted(car, EVENT_COP_TAKEDOWN);
}

// Both results are added to what the caller passes in, so they must be initialised first; without
// a player car they are left alone.
void PointSystem::GetEventStatistics(EEventType category, int& money, int& count) const {
  const CCar* car = PlayerCar();
  if (!car) {
    AssertFailed(__FILE__, "GetEventStatistics", 713);
    return;
  }
  for (int i = 0; i < kEventCount; ++i) {
    if (k_ActionMessages[i].category != category) continue;
    if (i == EVENT_UNUSED_1) {
      // Row 1 comes before row 22, the other row of its category, so the category's count ends as
      // that of event 22 alone while the money covers both.
      count = 0;
      money += Counted(*car, 1);
    } else if (i == EVENT_TAKEDOWN) {
      // With one event 9 and one event 10, this row adds 2 to the count and row 10 adds 1 more,
      // giving 3.
      AddTakedownStatistics(*car, money, count);
    } else {
      count += car->m_eventCounts[i];
      money += Counted(*car, i);
    }
  }
}

void PointSystem::GetEventStatistics(EEvent e, int& money, int& count) const {
  const CCar* car = PlayerCar();
  if (!car) {
    AssertFailed(__FILE__, "GetEventStatistics", 661);
    return;
  }
  if (!ValidEvent(e)) return;
  const int c = car->m_eventCounts[e];
  if (e == EVENT_UNUSED_1) {
    count = -1;
    money += Counted(*car, 1);
  } else if (e == EVENT_TAKEDOWN) {
    AddTakedownStatistics(*car, money, count);
  } else {
    count += c;
    // The factor is at least 1: with c = 0 the count does not change but one reward is still
    // added.
    money += (c > 1 ? c : 1) * GetMoneyReward(e);
  }
}

// ------------------------------------------------------------------ the message queue

bool PointSystem::IsQueued(int e) const {
  // Walks only the live entries, wrapping at the end: with m_readIndex 49 and two entries it looks
  // at slots 49 and 0. ManageEvent relies on it to keep an event from being queued twice.
  for (int i = 0; i < m_count; ++i)
    if (m_ring[(m_readIndex + i) % kRingSize].event == e) return true;
  return false;
}

// Phase -1 marks the box as free, which is what DrawPointMessage waits for before giving it to the
// next entry.
void PointSystem::HideEventMessage() {
  Game* g = TheGame();
  if (!g) return;
  g->m_eventMessageType = -1;
  g->m_eventMessageFrame = 0;
  g->m_eventMessagePhase = -1;
}

// The counters tested here are advanced by DrawPointMessage, so the queue moves on only while
// messages are drawn. The oldest entry decides: a second one that has run out waits behind it.
void PointSystem::UpdatePointMessage() {
  if (InRaceType12()) return;
  UpdateTimeExpMultipliers();
  const int k = m_count < 2 ? m_count : 2;
  if (k <= 0 || m_ring[m_readIndex].counter <= kMessageFrames) return;
  int removed = 0;
  while (removed < k && m_count > 0 && m_ring[m_readIndex].counter > kMessageFrames) {
    const int at = m_readIndex;
    --m_count;
    m_readIndex = (m_readIndex + 1) % kRingSize;
    // The next message is written after m_lastIndex, so this makes it land on m_readIndex again.
    if (m_count == 0) m_lastIndex = at;
    const int e = m_ring[at].event;
    // Drift entries draw their own text and never take the event box, so only the others free it.
    if (e < EVENT_DRIFT || e > EVENT_DRIFT_EDGES) HideEventMessage();
    // The number removed tells which places are new: after one, the former second entry keeps its
    // count at place 0 and only place 1 restarts; after two, both restart.
    ++removed;
  }
  // The entries that have just moved into the two shown places start their count.
  for (int place = 2 - removed; place <= 1; ++place)
    if (place < m_count) m_ring[(m_readIndex + place) % kRingSize].counter = 0;
}

void PointSystem::DrawPointMessage() {
  if (InRaceType12() || m_count == 0) return;
  // A missing font is only logged: the counters below still advance, so the queue drains.
  if (!m_font) AssertFailed(__FILE__, "DrawPointMessage", 457);
  Game* g = TheGame();
  if (!g) return;
  const int shown = m_count < 2 ? m_count : 2;
  for (int i = 0; i < shown; ++i) {
    Message& m = m_ring[(m_readIndex + i) % kRingSize];
    const int y = 20 * i;
    const int e = m.event;
    if (e >= EVENT_DRIFT_MEDIUM && e <= EVENT_DRIFT_EDGES) {
      if (!PlayerCar()) {
        AssertFailed(__FILE__, "DrawPointMessage", 508);
        continue;
      }
      if (m_font) {
        const unsigned short* text = GetStringShort(k_ActionMessages[e].text);
        int w = 0, h = 0;
        m_font->GetStringSize(text, &w, &h);
        const int d = DriftTextOffset(w, m.counter);
        // Filled before the text so that it lies behind it, and shifted by the same d so that both
        // slide together.
        if (g->GetOwnerLanguage() == 5 && g_pLib3D) {
          g_pLib3D->setColor(kLanguage5Box);
          g_pLib3D->fillRect(OS_SCREEN_W + d - w - 8, y + 138, w + 6, h);
        }
        m_font->DrawString(text, OS_SCREEN_W - 6 + d, y + 140, 2, 0);
      }
      // The race menu freezes the count, and with it the slide.
      if (!g->m_inRaceMenu) ++m.counter;
      continue;
    }
    // A money entry waits until the event box is free, then counts while the box shows it.
    if (g->m_eventMessagePhase == -1) {
      // There is one box for both shown places. A second money entry finds it taken, so its
      // counter stands still until HideEventMessage frees it.
      g->m_eventMessagePhase = 0;
      g->m_eventMessageFrame = 0;
      g->m_eventMessageValue = GetMoneyReward(static_cast<EEvent>(e));
      g->m_eventMessageType = e;
    }
    if (!g->m_inRaceMenu && g->m_eventMessageType == e) ++m.counter;
  }
}

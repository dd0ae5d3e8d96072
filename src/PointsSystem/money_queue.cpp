/*
 * Queues money amounts, shows each as a signed text that moves in, rests and moves out, and adds
 * it to a running total when it is done. Push fills a small ring, and Update steps the items
 * oldest first, draws them and retires finished ones into the total. An item passes through
 * moving, holding, leaving, moving again and finished, with m_entering telling the two moves
 * apart. GetCompleteAmount also counts what is still queued.
 */
#include "PointsSystem/money_queue.h"

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/FixedMath.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kFont = 49;
constexpr unsigned short kDoubledMark = 0xA9;
constexpr int kRightMargin = 4;

}  // namespace

// ------------------------------------------------------------------ one item

void CMoneyQueue_Item::Set(int amount, int multiplier) {
  // A holding item restarts its hold and gets its exit target ready for later; a moving one
  // carries on from where it is with its remaining time; any other starts afresh.
  m_amount = amount;
  m_multiplier = multiplier;
  if (m_state == STATE_HOLDING) {
    m_timer = kHoldUpdates;
    m_entering = 0;
    m_targetY = kExitY;
  } else if (m_state == STATE_MOVING) {
    m_entering = 1;
    m_targetY = kRestY;
  } else {
    StartMotion(kStartY);
    m_entering = 1;
    m_targetY = kRestY;
  }
}

// The target and m_entering are left to Set, which for the way out prepared them when the hold
// began.
void CMoneyQueue_Item::StartMotion(int y) {
  m_state = STATE_MOVING;
  m_timer = kMoveUpdates;
  m_y = y;
}

void CMoneyQueue_Item::Update() {
  if (m_state == STATE_HOLDING) {
    if (--m_timer == 0) m_state = STATE_LEAVING;
  } else if (m_state == STATE_MOVING) {
    if (--m_timer == 0) {
      if (m_entering) {
        // The state must change first, so that Set takes its holding branch and loads the timer.
        // In the moving branch the timer would stay at 0 and count below it.
        m_state = STATE_HOLDING;
        Set(m_amount, m_multiplier);
      } else {
        m_state = STATE_FINISHED;
      }
    }
  }
}

int CMoneyQueue_Item::Transparency() const {
  const int d = m_y - m_targetY;
  // A distance of 20 gives 5, and on the way in 7 - 5 = 2, so the two moves run through the scale
  // in opposite directions.
  int s = d > 32 ? 7 : d >> 2;
  if (m_entering) s = 7 - s;
  return Lib3D_NameSpace::InterpolateIntLimited(255, 0, 1, s, 7);
}

void CMoneyQueue_Item::FormatText(unsigned short* out, int capacity) const {
  if (capacity <= 0) return;
  out[0] = 0;
  Game* game = g_pMainGameClass;
  unsigned short digits[Game::kMaxMoneyChars] = {};
  // The magnitude's digits: the sign is written here.
  const int magnitude = m_amount < 0 ? -m_amount : m_amount;
  // Without a Game the digits stay empty and only the sign is written.
  if (game) game->FormatMoney(magnitude, digits, true);
  int n = 0;
  out[n++] = m_amount >= 0 ? '+' : '-';
  // Stopping at capacity - 2 leaves room for the mark and the terminator.
  for (int i = 0; digits[i] && n < capacity - 2; ++i) out[n++] = digits[i];
  if (m_multiplier == 2 && n < capacity - 1) out[n++] = kDoubledMark;
  out[n < capacity ? n : capacity - 1] = 0;
}

void CMoneyQueue_Item::Draw(Sprite* font) {
  // Dividing what is left by the updates left lands exactly on the target: 31 pixels with 3 to go
  // move 10, 10 and 11. This runs before the return below, so an undrawn item still moves.
  if (m_timer != 0) m_y += (m_targetY - m_y) / m_timer;
  if (m_y + 9 >= OS_SCREEN_H || !font) return;
  unsigned short text[Game::kMaxMoneyChars + 4];
  FormatText(text, Game::kMaxMoneyChars + 4);
  font->DrawString(text, OS_SCREEN_W - kRightMargin, m_y, 2, Transparency() << 16);
}

// ------------------------------------------------------------------ the queue

CMoneyQueue::CMoneyQueue() {
  m_game = g_pMainGameClass;
  if (!m_game) AssertFailed(__FILE__, "CMoneyQueue", 152);
  m_font = CSingleton<SpriteManager>::GetInstance()->GetSprite(m_game ? m_game->GetLanguageFontIndex(kFont) : kFont, 0);
  Reset();
}

// The font belongs to the sprite manager.
CMoneyQueue::~CMoneyQueue() { m_font = nullptr; }

void CMoneyQueue::Reset() {
  m_scroll = 0;
  m_currentAmount = 0;
  m_head = 0;
  m_count = 0;
}

int CMoneyQueue::Pull() {
  if (m_count == 0) return -1;
  const int amount = m_items[m_head].m_amount;
  --m_count;
  m_head = (m_head + 1) % kSlots;
  return amount;
}

void CMoneyQueue::Retire() {
  // The queue must not be empty, or Pull's -1 would be added as an amount. Holding at 0 makes
  // order matter: 200, then -500, then +300 ends at 300.
  m_currentAmount += Pull();
  if (m_currentAmount < 0) m_currentAmount = 0;
}

void CMoneyQueue::Push(int amount, int multiplier) {
  if (amount > 0 && m_count > 0) {
    CMoneyQueue_Item& newest = m_items[(m_head + m_count - 1) % kSlots];
    // Only a gain joins a gain, and only with an equal multiplier, since one mark covers the whole
    // text. A resting +50 that takes +30 becomes +80 and rests anew.
    const bool takes = newest.m_amount > 0 &&
                       (newest.m_state == CMoneyQueue_Item::STATE_HOLDING ||
                        (newest.m_state == CMoneyQueue_Item::STATE_MOVING && newest.m_entering)) &&
                       newest.m_multiplier == multiplier;
    if (takes) {
      newest.Set(newest.m_amount + amount, multiplier);
      return;
    }
  }
  // A third amount pulls the oldest at once, whatever its state.
  if (m_count == kSlots) Retire();
  m_items[(m_head + m_count) % kSlots].Set(amount, multiplier);
  ++m_count;
}

void CMoneyQueue::Update() {
  // The scroll shrinks by one pixel an update, so resting lines glide into the place of one that
  // left.
  if (m_scroll != 0) --m_scroll;
  if (m_count == 0) {
    m_scroll = 0;
    return;
  }
  int y = m_scroll + CMoneyQueue_Item::kRestY;
  bool holding = false;
  // Oldest first, over the items queued when the update began.
  const int head = m_head, count = m_count;
  for (int i = 0; i < count; ++i) {
    CMoneyQueue_Item& item = m_items[(head + i) % kSlots];
    item.Update();
    switch (item.m_state) {
      case CMoneyQueue_Item::STATE_FINISHED:
        // Retire removes the item at m_head, not this one by name, so it relies on items finishing
        // in queue order.
        Retire();
        break;
      case CMoneyQueue_Item::STATE_HOLDING:
        holding = true;
        if (y + kLineHeight < OS_SCREEN_H && m_font) {
          unsigned short text[Game::kMaxMoneyChars + 4];
          item.FormatText(text, Game::kMaxMoneyChars + 4);
          m_font->DrawString(text, OS_SCREEN_W - 4, y, 2, 0);
        }
        y += kLineHeight;
        break;
      case CMoneyQueue_Item::STATE_LEAVING:
        // Leaving lasts only until here: the way out starts at the line where the text rested.
        item.StartMotion(y);
        if (m_count > 0) {
          y += kLineHeight;
          m_scroll += kLineHeight;
        }
        item.Draw(m_font);
        break;
      default:
        item.Draw(m_font);
        break;
    }
  }
  if (!holding) m_scroll = 0;
}

int CMoneyQueue::GetCompleteAmount() const {
  // Not held at 0 as in Retire: a total of 200 with -500 queued gives -300.
  int total = m_currentAmount;
  for (int i = 0; i < m_count; ++i) total += m_items[(m_head + i) % kSlots].m_amount;
  return total;
}

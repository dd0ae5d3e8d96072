// The money ticker: at most two amounts at the right edge of the screen, each moving in,
// holding, then rising and fading out before it joins a running total. The scene makes one
// per level and the point system pushes the player's amounts into it; nothing in the race
// advances or draws it.
#pragma once

class Game;
class Sprite;

class CMoneyQueue_Item {
 public:
  enum { STATE_FINISHED = 0, STATE_HOLDING = 1, STATE_LEAVING = 2, STATE_MOVING = 3 };
  static constexpr int kHoldUpdates = 20;
  static constexpr int kMoveUpdates = 10;
  static constexpr int kStartY = 120;
  static constexpr int kRestY = 115;
  static constexpr int kExitY = 90;

  void Set(int amount, int multiplier);
  void StartMotion(int y);
  void Update();
  // A moving item: one step toward its target, then its text.
  void Draw(Sprite* font);
  // "+" or "-", the amount and, when doubled, the font's 0xA9: at most capacity - 1 units.
  void FormatText(unsigned short* out, int capacity) const;
  // The transparency of a moving item at its current place (0 opaque, 255 invisible).
  int Transparency() const;

  int m_state = STATE_FINISHED;
  int m_amount = 0;
  int m_multiplier = 0;
  int m_timer = 0;
  int m_y = 0;
  int m_targetY = 0;
  unsigned char m_entering = 0;
};

class CMoneyQueue {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kLineHeight = 9;

  CMoneyQueue();
  virtual ~CMoneyQueue();
  CMoneyQueue(const CMoneyQueue&) = delete;
  CMoneyQueue& operator=(const CMoneyQueue&) = delete;

  void Reset();
  void Push(int amount, int multiplier);
  // The oldest item's amount, or -1 when empty.
  int Pull();
  // Advances and draws the queue (once a frame, when used).
  void Update();
  int GetCompleteAmount() const;
  int GetCurrentAmount() const { return m_currentAmount; }

  int m_scroll = 0;
  int m_currentAmount = 0;
  int m_head = 0;
  int m_count = 0;
  CMoneyQueue_Item m_items[kSlots];
  Sprite* m_font = nullptr;
  Game* m_game = nullptr;

 private:
  // Pulls the oldest and adds its amount to the total (never below 0).
  void Retire();
};

// Pad 0's key masks: pending presses and releases folded into a press edge and held keys
// at each update, and the manager's copy that states read.
#pragma once

class GamePad {
 public:
  void KeyboardKeyPressed(unsigned mask) { m_keyboardPressed |= mask; }
  void KeyboardKeyReleased(unsigned mask) { m_keyboardReleased |= mask; }
  void KeyboardUpdateKeys();
  void Update();

  unsigned GetKeysPressed() const { return m_keysPressed; }
  unsigned GetKeysReleased() const { return 0; }  // no input produces release edges
  unsigned GetKeys() const { return m_keys; }

  unsigned m_keysPressed = 0;
  unsigned m_keys = 0;
  unsigned m_keyboardPressed = 0;
  unsigned m_keyboardReleased = 0;
};

struct PadKeysState {
  unsigned pressed = 0;
  unsigned released = 0;
  unsigned keys = 0;
};

class GamePadManager {
 public:
  // Null only when the manager cannot be allocated.
  static GamePadManager* GetInstance();
  virtual ~GamePadManager();

  void Init();
  GamePad* GetGamePad(int index) { return index == 0 ? m_pad : nullptr; }
  void Update();
  void UpdateKeys() { UpdateKeysState(0); }
  void UpdateKeysState(int pad);
  void ResetKeys() { ResetKeysState(0); }
  void ResetKeysState(int pad);

  GamePad* m_pad = nullptr;
  PadKeysState m_state;
  static GamePadManager* s_instance;

 private:
  GamePadManager();
};

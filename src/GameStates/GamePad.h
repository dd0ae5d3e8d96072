// Pad 0's 32-bit key masks. Key presses and releases wait as pending bits; each update
// folds them into a press edge (keys newly pressed) and the held keys. No release edges.
// Keys may arrive on the host's UI thread: the pending bits' updates and the fold exclude
// each other through the pad's lock.
#pragma once
#include <mutex>

class GamePad {
 public:
  void KeyboardKeyPressed(unsigned mask) {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    m_keyboardPressed |= mask;
  }
  void KeyboardKeyReleased(unsigned mask) {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    m_keyboardReleased |= mask;
  }
  // Folds the pending bits into the edge and held masks.
  void KeyboardUpdateKeys();
  // The pad's own per-update step; the key masks stay as they are.
  void Update() {}

  unsigned GetKeysPressed() const { return m_keysPressed; }
  unsigned GetKeysReleased() const { return 0; }
  unsigned GetKeys() const { return m_keys; }

  unsigned m_keysPressed = 0;
  unsigned m_keys = 0;
  unsigned m_keyboardPressed = 0;
  unsigned m_keyboardReleased = 0;

 private:
  std::mutex m_pendingLock;
};

// The copy of pad 0's masks that states read.
struct PadKeysState {
  unsigned pressed = 0;
  unsigned released = 0;
  unsigned keys = 0;
};

class GamePadManager {
 public:
  // Creates the manager and its pad on first use; null only when memory runs out.
  static GamePadManager* GetInstance();
  virtual ~GamePadManager();

  void Init() {}
  GamePad* GetGamePad(int index) { return index == 0 ? m_pad : nullptr; }
  // Fold pending keys into pad 0 and refresh the copy.
  void Update();
  void UpdateKeys() { UpdateKeysState(0); }
  void UpdateKeysState(int pad);
  void ResetKeys() { ResetKeysState(0); }
  void ResetKeysState(int pad);

  unsigned GetKeysPressed() const { return m_state.pressed; }
  unsigned GetKeysReleased() const { return m_state.released; }
  unsigned GetKeys() const { return m_state.keys; }

  GamePad* m_pad = nullptr;
  PadKeysState m_state;
  static GamePadManager* s_instance;

 private:
  GamePadManager();
};

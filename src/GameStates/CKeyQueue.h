// Virtual keys pressed at once on pad 0 and released by the next frame's UpdateKeys.
// Reached through CSingleton<CKeyQueue>.
#pragma once

// A ring of 50 keys, oldest first.
struct KeyRing {
  static constexpr int kSize = 50;
  int keys[kSize] = {};
  int head = 0;   // oldest key
  int tail = -1;  // newest key
  bool failed = false;  // the last add found the ring full, or the last take found it empty
  int count = 0;

  bool Add(int key);
  bool Take(int& key);
};

class CKeyQueue {
 public:
  // Presses the key on pad 0 now; the second UpdateKeys from here releases it. A key that
  // finds the press ring full is not pressed at all, so that it cannot stay held for ever.
  void AddKeyToQueue(int key);
  // Once a frame, after the render: releases the keys of the previous frame and schedules
  // this frame's keys for release at the next call.
  void UpdateKeys();
  void ApplyKeyPressedMask();
  void ResetKeyPressedMask() { m_pressedMask = 0; }

  unsigned GetKeyPressedMask() const { return m_pressedMask; }
  const KeyRing& PressRing() const { return m_press; }
  const KeyRing& ReleaseRing() const { return m_release; }

 private:
  KeyRing m_press;
  KeyRing m_release;
  unsigned m_pressedMask = 0;
};

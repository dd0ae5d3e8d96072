// Fingers currently down and the queue of raw touch events, drained once a frame into the
// top state's touch handlers. (First form: list keeping and dispatch; mirroring and pinch
// distance grow here.)
#pragma once

struct MouseItem {
  int x;
  int y;
  void* identity;
};

struct MouseEvent {
  int type;  // 0 press, 1 release, 2 move, 3 pinch
  int x;
  int y;
  void* identity;
};

class CTouchScreen {
 public:
  static constexpr int kMaxTouches = 60;
  static constexpr int kQueueSize = 50;

  // type 0 press, 1 release, 2 move; identity names the finger (compared only).
  static void AddMouseEventToQueue(int type, int x, int y, void* identity);
  static void ProcessMouseEventQueue();

  static void PadTouchEvent(int x, int y, void* identity);
  static void PadMoveEvent(int x, int y, void* identity);
  static void PadUntouchEvent(int x, int y, void* identity);

  static int AddTouch(int x, int y, void* identity);
  static int RemoveTouch(void* identity);
  static int GetTouchIndex(void* identity);
  static void ClearEvents();

  static MouseItem s_mouseItems[kMaxTouches];
  static short s_mouseCount;
  static MouseEvent s_MouseEventQueue[kQueueSize];
  static int s_MouseEvenQueueLength;
  static short s_tMouseX, s_tMouseY;
  static short s_tMouseDX, s_tMouseDY;
  static short s_tMouseCount;
  static short s_tMousePinch;
  static float s_tOldPinchdist;
  static bool s_bMouseMoveDisabled;
};

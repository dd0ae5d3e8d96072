// Fingers currently down and the queue of raw touch events. The host bridge appends events;
// the frame drains the queue once, keeps the list of touches and calls the top state's touch
// handlers, which read the statics below. The host appends from its UI thread while frames
// run on the renderer thread: one lock over the queue and its length is taken by the append
// and held across the whole drain, so no event is lost or handled twice.
#pragma once
#include <mutex>

struct MouseItem {
  int x;  // screen pixels, already mirrored for the orientation
  int y;
  void* identity;  // names the finger; only compared
};

struct MouseEvent {
  int type;  // 0 press, 1 release, 2 move, 3 pinch
  int x;     // raw host coordinates; for a pinch, x is the amount
  int y;
  void* identity;
};

class CTouchScreen {
 public:
  static constexpr int kMaxTouches = 60;
  static constexpr int kQueueSize = 50;

  // Appends one event; dropped when the queue is full. A pinch (type 3) is not queued but
  // goes to the current state at once.
  static void AddMouseEventToQueue(int type, int x, int y, void* identity);
  // Hands every waiting event to the current state, then empties the queue.
  static void ProcessMouseEventQueue();

  // One press, move or release from raw host coordinates.
  static void PadTouchEvent(int x, int y, void* identity);
  static void PadMoveEvent(int x, int y, void* identity);
  static void PadUntouchEvent(int x, int y, void* identity);

  // Index of the new entry, or -1 when every entry is taken.
  static int AddTouch(int x, int y, void* identity);
  // Index the removed entry had, or -1 when no touch has the identity.
  static int RemoveTouch(void* identity);
  static int GetTouchIndex(void* identity);
  // Forgets every touch: their later moves and releases are ignored. The queue stays.
  static void ClearEvents();
  // Ignores every move event from now on.
  static void DisableTouchesTillUntouch();
  // Events waiting for the next drain (read under the queue's lock).
  static int PendingEvents();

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

 private:
  // Recursive: a handler running in the drain may append, and its event is handled then.
  static std::recursive_mutex& QueueLock();
  static void Mirror(int& x, int& y);
  static float PinchDistance();
};

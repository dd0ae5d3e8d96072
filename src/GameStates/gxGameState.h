// Base of every screen: the operations the frame and the state stack call, the state's touch
// rectangles and the dispatch of touches to them (press, drag, release, action).
#pragma once

#include "GameStates/RectEntry.h"
#include "GameStates/tarray.h"

class Game;

// Kind ids answered by isKindOf; each state answers exactly one (0 for none).
enum StateId {
  STATE_NONE = 0,
  STATE_RUN = 1,
  STATE_MAIN_MENU = 2,
  STATE_INGAME_MENU = 6,
  STATE_PANEL = 8,
  STATE_LANGUAGE = 9,
  STATE_SOUND_OPTIONS = 10,
  STATE_VISUAL_OPTIONS = 11,
  STATE_CONTROLS = 12,
  STATE_STATISTICS = 17,
  STATE_TROPHIES = 18,
  STATE_AWARDS = 19,
  STATE_LOCATION = 20,
  STATE_GARAGE = 21,
  STATE_NEW_CARS = 22,
  STATE_MUSIC_BOX = 23,
  STATE_INFORMATION = 24,
  STATE_END_RACE = 25,
  STATE_CHEAT_MENU = 27,
  STATE_LOAD_MAIN_MENU = 28,
  STATE_GALLERY = 29,
  STATE_SPLASH = 31,
  STATE_RACE_SUMMARY = 34,
  STATE_LOAD_GAME = 35,
  STATE_TRAILER_MOVIE = 40,
  STATE_RIMS = 43,
  STATE_DECALS = 44,
  STATE_BODYPART_PAINT = 45,
  STATE_QUICK_RACE = 46,
  STATE_PAGE = 47,
  STATE_INGAME_OPTIONS = 49,
  STATE_TUNING_CATEGORY = 50,
  STATE_TUNING = 51,
  STATE_CAREER = 55,
  STATE_ASK_SOUND = 56,
  STATE_ABOUT = 57,
  STATE_RESUME_MANAGER = 89,
  STATE_BVLOGO = 98,
};

class gxGameState {
 public:
  gxGameState();
  // Deletes the state's rectangles.
  virtual ~gxGameState();

  // Virtual operations in table order.
  virtual int isKindOf(int id);
  virtual int Create();
  virtual void Release();
  virtual void Update() = 0;
  virtual void Render();
  virtual void Resume();
  virtual void ForceTerminate();
  virtual void UpdateSlowMotion();
  virtual void ResetSlowMotion();
  virtual void UpdateCarsConstFPS();
  virtual void SavePositionConstFPS();
  virtual void updateReplay(bool after);
  virtual void SwitchOrientation();
  virtual void DoAction(int action, int value);
  // A new touch at (CTouchScreen::s_tMouseX, s_tMouseY).
  virtual void ProcessOnMouseButtonDown();
  // A touch lifted at (s_tMouseX, s_tMouseY), already gone from the current touches.
  virtual void ProcessOnMouseButtonUp();
  // Touches moved, one finger down.
  virtual void ProcessOnMouseDrag();
  virtual void ProcessOnMousePinch();
  virtual void OnMouseEnter(int id, bool);
  virtual void OnMouseLeave(int id);
  virtual void OnMouseAction(int id);
  virtual void OnMouseDrag(int id, int, int, int);

  // Rectangle list. n > 0: make an array of n slots; with one already there, nothing changes
  // and the answer is whether it has n slots. n = 0: delete the rectangles and the array.
  // 1 on success, 0 otherwise.
  int CreateRects(int n);
  // Box (x, y) to (x + w - 1, y + h - 1). 1, or 0 when memory runs out.
  int AddRectangle(int id, int x, int y, int w, int h);
  int RectCount() const { return m_rects.Count(); }
  int RectCapacity() const { return m_rects.Capacity(); }
  // Null (after the assertion line) for an index at or beyond the count.
  RectEntry* RectAt(int i) { return m_rects[i]; }
  RectEntry* FindRect(int id);
  // The first rectangle containing the point, or the default entry (id -1).
  RectEntry* FindRect(int x, int y);
  RectEntry* DefaultRect() { return &m_defaultRect; }
  void RemoveRectangle(int id);
  void RemoveAllRectangles();
  int AdjustRectangle(int id, int x, int y, int w, int h);
  // left, top, right, bottom; the scroll target stays.
  int AdjustRectangle(int id, int* box);
  // Hiding moves the left edge 2 screen widths right, so the box contains no point.
  int HideRectangle(int id);
  int UnhideRectangle(int id);
  bool isHiddenRectangle(int id);
  bool isScrollingRectangle(int id);
  int ScrollRectangle(int id, int dx);
  // One easing step of the left edge towards its scroll target.
  int UpdateScrollRectangle(int id);

  RectEntry* GetLastRect() const { return m_lastRect; }
  int GetLastX() const { return m_lastX; }
  int GetLastY() const { return m_lastY; }
  unsigned char GetTouchFlag() const { return m_touchFlag; }
  Game* GetGame() const { return m_game; }
  void SetGame(Game* game) { m_game = game; }

 protected:
  Game* m_game;
  TIArray<RectEntry*> m_rects;
  RectEntry m_defaultRect;
  RectEntry* m_lastRect = nullptr;
  // Cleared by every press and release; the menu screens keep their dragging mark in it.
  unsigned char m_touchFlag = 0;
  int m_lastX = 0;
  int m_lastY = 0;
  // The screen area a menu lays itself out in (ComputeMenuViewportExtents).
  int m_viewportW = 0;
  int m_viewportH = 0;
  // Touch movement of the drag in progress (|dx| + |dy|), cleared by the release.
  int m_dragDistance = 0;

 private:
  void DeleteRects();
  // Drives the debug property editor by the id of the released rectangle.
  static void PropertyEditorAction(int id);
};

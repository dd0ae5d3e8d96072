// Base of every screen: the operations the frame and the state stack call on a state.
// (First form: the touch-rectangle list and its dispatch grow here.)
#pragma once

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
  STATE_RESUME_MANAGER = 89,
  STATE_BVLOGO = 98,
};

class gxGameState {
 public:
  gxGameState();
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
  virtual void ProcessOnMouseButtonDown();
  virtual void ProcessOnMouseButtonUp();
  virtual void ProcessOnMouseDrag();
  virtual void ProcessOnMousePinch();
  virtual void OnMouseEnter(int id, bool);
  virtual void OnMouseLeave(int id);
  virtual void OnMouseAction(int id);
  virtual void OnMouseDrag(int id, int, int, int);

  void SetGame(Game* game) { m_game = game; }
  int GetLastX() const { return m_lastX; }
  int GetLastY() const { return m_lastY; }

 protected:
  Game* m_game;
  unsigned char m_touchFlag = 0;
  int m_lastX = 0;
  int m_lastY = 0;
};

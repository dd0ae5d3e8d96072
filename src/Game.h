// The single application object. Start-up, one frame per render call, pause and resume.
// (This first form holds only what the host bridge drives; the frame loop grows here.)
#pragma once

class SoundManager;
class StringManager;

class Game {
 public:
  Game(char* deviceName, int width, int height, int hasKeyboard, int language);
  virtual ~Game();

  virtual void RefreshLoadedCar(int car);
  virtual void CleanLoadedCar();

  int InitAppData(char* unused);
  int StartGame();
  void FreeAppData();

  void TimerCallback();
  void Resume();
  void InputKeyBoard(int keyCode, bool released);

  // Eased counter: from toward to over frames calls; (-1, -1, any) resets it.
  int increaseNr(int from, int to, int frames);
  // The car model's acceleration curve: 1.5 x - x x / 8192.
  static float CurveAccel(float x);
  // t plus (the sum of its digits but the leading one) mod 10.
  static unsigned int FakeTime(unsigned int t);

  int m_language;
  int m_crtMusic;
  SoundManager* m_soundManager;
  StringManager* m_stringManager;
  unsigned char m_resumed;
  // Field-of-view widening the projection eases toward (0 here).
  float m_extra_speed;
  int m_increaseNrFrom;
  int m_increaseNrTo;
  int m_increaseNrLeft;
};

extern Game* g_pMainGameClass;

void GamePause();
void GameResume();

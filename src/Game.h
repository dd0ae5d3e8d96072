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

  // The car model's acceleration curve: 1.5 x - x x / 8192.
  static float CurveAccel(float x);
  // t plus (the sum of its digits but the leading one) mod 10.
  static unsigned int FakeTime(unsigned int t);

  int m_language;
  int m_crtMusic;
  SoundManager* m_soundManager;
  StringManager* m_stringManager;
  unsigned char m_resumed;
};

extern Game* g_pMainGameClass;

void GamePause();
void GameResume();

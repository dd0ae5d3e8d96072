// The single application object. Start-up, one frame per render call, pause and resume.
// (This first form holds only what the host bridge drives; the frame loop grows here.)
#pragma once

#include <cstdint>

class CMatrix;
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

  // Turns a projection for the screen orientation (codes 2 and 3: half a turn about z;
  // with translate, the 2D model-view is moved back onto the screen first).
  void ApplyOrientationRot(CMatrix& m, bool translate);
  // 0 and 2 portrait, 1 landscape, 3 landscape upside down.
  int m_orientation;
  // Bytes of texture bound since start-up; 64-bit because every bind adds to it.
  static int64_t s_texture_size;
};

// The 2D layout size: the start-up width by 480.
extern int OS_SCREEN_W;
extern int OS_SCREEN_H;

extern Game* g_pMainGameClass;

void GamePause();
void GameResume();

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

  int m_language;
  int m_crtMusic;
  SoundManager* m_soundManager;
  StringManager* m_stringManager;
  unsigned char m_resumed;
};

extern Game* g_pMainGameClass;

void GamePause();
void GameResume();

#include "Game.h"

#include "Lib3D/Matrix.h"

int OS_SCREEN_W = 854;
int OS_SCREEN_H = 480;
int64_t Game::s_texture_size = 0;

Game::Game(char* /*deviceName*/, int /*width*/, int /*height*/, int /*hasKeyboard*/, int language)
    : m_language(language), m_crtMusic(0), m_soundManager(nullptr), m_stringManager(nullptr), m_resumed(0),
      m_extra_speed(0.0f),
      m_increaseNrFrom(-1),
      m_increaseNrTo(-1),
      m_increaseNrLeft(-1),
      m_orientation(1) {}

Game::~Game() { FreeAppData(); }

void Game::RefreshLoadedCar(int) {}
void Game::CleanLoadedCar() {}

// Not built yet: the owned objects of start-up.
int Game::InitAppData(char*) { return 0; }
// Not built yet: the logo state.
int Game::StartGame() { return 0; }
void Game::FreeAppData() {}
// Not built yet: the frame loop over the state stack.
void Game::TimerCallback() {}
void Game::Resume() { m_resumed = 1; }
// Not built yet: pad bits, pause request and delayed actions.
void Game::InputKeyBoard(int, bool) {}

int Game::increaseNr(int from, int to, int frames) {
  if (from == -1 && to == -1) {
    m_increaseNrFrom = m_increaseNrTo = m_increaseNrLeft = -1;
    return 0;
  }
  if (frames == 0) return to;
  if (from != m_increaseNrFrom || to != m_increaseNrTo) {
    m_increaseNrFrom = from;
    m_increaseNrTo = to;
    m_increaseNrLeft = frames;
  }
  if (m_increaseNrLeft > 0) {
    const double k = static_cast<double>(frames - m_increaseNrLeft) / frames;
    --m_increaseNrLeft;
    return static_cast<int>(from + (to - from) * k);
  }
  return to;
}

void Game::ApplyOrientationRot(CMatrix& m, bool translate) {
  if (m_orientation != 2 && m_orientation != 3) return;
  if (translate) m.Translate(static_cast<float>(OS_SCREEN_W), static_cast<float>(OS_SCREEN_H), 0.0f);
  m.RotateZ(3.14159274f);
}

void GamePause() {}
void GameResume() {
  if (g_pMainGameClass) g_pMainGameClass->Resume();
}

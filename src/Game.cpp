#include "Game.h"

Game::Game(char* /*deviceName*/, int /*width*/, int /*height*/, int /*hasKeyboard*/, int language)
    : m_language(language), m_crtMusic(0), m_soundManager(nullptr), m_stringManager(nullptr), m_resumed(0) {}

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

void GamePause() {}
void GameResume() {
  if (g_pMainGameClass) g_pMainGameClass->Resume();
}

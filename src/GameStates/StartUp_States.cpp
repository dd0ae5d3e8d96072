#include "GameStates/StartUp_States.h"

int g_nCrtMovie = 0;

// Not built yet: logo, string preparation and game initialisation.
void GS_BVLogo::Update() {}

// Not built yet: hand-over to the front-end loader.
void GS_TrailerMovie::Update() {}

// Not built yet: the message and the exit on a tap.
void GS_SDError::Update() {}

GS_LoadGame::GS_LoadGame(unsigned char argument) : m_argument(argument) {}
// Not built yet: the race-loading steps.
void GS_LoadGame::Update() {}

GS_LoadMainMenu::GS_LoadMainMenu(bool firstStart) : GS_LoadGame(0), m_firstStart(firstStart) {
  m_hintBox = firstStart ? 0 : 1;
}
// Not built yet: the front-end loading steps.
void GS_LoadMainMenu::Update() {}

// Not built yet: reloading what the graphics context held.
void GS_ResumeManager::Update() {}

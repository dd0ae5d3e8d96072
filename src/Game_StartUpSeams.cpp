// Not built yet: the music front, the garage and the career unlocks the front-end loader
// calls. Each does nothing.
#include "Game.h"

void Game::CreateMusic(int) {}
int Game::PlayMusic(bool, bool) { return 0; }
void Game::SetMusicVolume(int) {}
void Game::SetSoundStatus(bool) {}
void Game::CleanGameSounds() {}
void Game::LoadGarage() {}
void Game::UnlockItemsForCompletionLevel(int, bool) {}
void Game::UnlockItemsForEventsWon() {}
int Game::getRaceTypeStringID(int, int) { return -1; }

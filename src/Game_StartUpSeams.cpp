// Not built yet: the garage and the career unlocks the front-end loader calls, and the race
// types' names. Each does nothing.
#include "Game.h"

void Game::LoadGarage() {}
void Game::UnlockItemsForCompletionLevel(int, bool) {}
void Game::UnlockItemsForEventsWon() {}
int Game::getRaceTypeStringID(int, int) { return -1; }

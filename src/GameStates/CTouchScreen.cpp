#include "GameStates/CTouchScreen.h"

// Not built yet: the queue drained by the frame.
void CTouchScreen::AddMouseEventToQueue(int, int, int, void*) {}

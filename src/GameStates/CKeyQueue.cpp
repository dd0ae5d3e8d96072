#include "GameStates/CKeyQueue.h"

// Not built yet: the press and release rings.
void CKeyQueue::UpdateKeys() {}

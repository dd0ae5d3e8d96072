#include "CarSounds.h"

// Not built yet: the registered engine sounds, of which there are none.
void CarSounds::Clean() {}

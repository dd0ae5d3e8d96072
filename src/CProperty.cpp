#include "CProperty.h"

unsigned char CProperty::enabled = 0;

// Not built yet: the registry, which stays empty.
void CProperty::ReleaseMemory() {}

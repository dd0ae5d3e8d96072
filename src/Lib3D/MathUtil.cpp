#include "Lib3D/MathUtil.h"

CMath* CMath::g_mathObject = nullptr;

// Not built yet: the tables, which nothing reads.
void CMath::Init() {}
void CMath::Cleanup() {}

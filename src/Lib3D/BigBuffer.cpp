#include "Lib3D/BigBuffer.h"

// Not built yet: the vertex and index arrays, of which there are none.
void CBigBuffer::Init() {}
void CBigBuffer::Clean() {}

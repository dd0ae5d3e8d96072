// The library's own plain operator new and the single-object deletes. This file is linked
// into the shared library only; its version script keeps these symbols local, so they serve
// the engine's objects and never the host process. Array new/delete stay the platform's pair.
// The non-throwing form is in Game_MemoryNothrow.cpp, which every engine link shares.
#include <new>

#include "Win32/Game_Memory.h"

void* operator new(std::size_t size) { return Game_OperatorNew(size); }
void operator delete(void* p) noexcept { Game_OperatorDelete(p); }
void operator delete(void* p, std::size_t) noexcept { Game_OperatorDelete(p); }

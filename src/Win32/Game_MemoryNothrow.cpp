// The one way engine code makes a single object: `new (std::nothrow) T(...)` with a null
// check. This non-throwing operator is the library's own in the shared library and in every
// executable that links the engine's objects (tests, benchmarks, fuzz targets), so each
// block comes from the allocator hook and arrives zero-filled wherever the engine runs.
#include <new>

#include "Win32/Game_Memory.h"

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Game_OperatorNew(size); }

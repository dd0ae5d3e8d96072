// The library's own plain operator new and the single-object deletes. This file is linked
// into the shared library only; its version script keeps these symbols local, so they serve
// the engine's objects and never the host process. The array forms stay the runtime's own
// allocation, only counted on the way, so the engine's live total covers its buffers too.
// The non-throwing single-object form is in Game_MemoryNothrow.cpp, which every engine link
// shares.
#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "Win32/Game_Memory.h"
#include "platform/Platform.h"

bool g_countHeapBlocks = true;

void* operator new(std::size_t size) { return Game_OperatorNew(size); }
void operator delete(void* p) noexcept { Game_OperatorDelete(p); }
void operator delete(void* p, std::size_t) noexcept { Game_OperatorDelete(p); }

namespace {

// The runtime's operators by their mangled names (inside the library the plain names bind
// to the local operators here); where the process has none in view, the C heap serves both
// sides alike.
template <class Fn>
Fn Runtime(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

using ArrayNewFn = void* (*)(std::size_t);
using ArrayDeleteFn = void (*)(void*);

struct ArrayOps {
  ArrayNewFn allocate = nullptr;
  ArrayDeleteFn release = nullptr;
};

// Looked up on first use: a static object's constructor may make an array before this
// file's own initialisers have run.
const ArrayOps& RuntimeArrayOps() {
  static const ArrayOps ops = [] {
    ArrayOps o{Runtime<ArrayNewFn>(sizeof(std::size_t) == 8 ? "_Znam" : "_Znaj"), Runtime<ArrayDeleteFn>("_ZdaPv")};
    if (!o.allocate || !o.release) o = ArrayOps{};
    return o;
  }();
  return ops;
}

// Null when the heap has no room.
void* NewArray(std::size_t size) {
  const ArrayOps& ops = RuntimeArrayOps();
  void* block = nullptr;
  if (ops.allocate) {
    try {
      block = ops.allocate(size);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  } else {
    block = std::malloc(size ? size : 1);
  }
  platform_CountHeapBlock(block, 1);
  return block;
}

void ReleaseArray(void* p) {
  if (!p) return;
  const ArrayOps& ops = RuntimeArrayOps();
  platform_CountHeapBlock(p, -1);
  if (ops.release)
    ops.release(p);
  else
    std::free(p);
}

}  // namespace

void* operator new[](std::size_t size) {
  void* block = NewArray(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewArray(size); }

void operator delete[](void* p) noexcept { ReleaseArray(p); }
void operator delete[](void* p, std::size_t) noexcept { ReleaseArray(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ReleaseArray(p); }

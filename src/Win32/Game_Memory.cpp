#include "Win32/Game_Memory.h"

#include <GLES/gl.h>
#include <android/log.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Assert.h"
#include "platform/Platform.h"

GameAllocFn g_fAllocator = M_Alloc_Heap;
GameFreeFn g_fDeallocator = M_Free_Heap;
unsigned char* g_pAllocator = nullptr;
// The shared library's own operators define this true, so only the library counts its
// blocks; executables linking the engine's objects keep the runtime's deletes, which would
// never take a counted block off again.
__attribute__((weak)) bool g_countHeapBlocks = false;

void* (*gPtr_opj_alloc_func)(int) = imp_opj_alloc;
void (*gPtr_opj_mem_free)(void*) = imp_opj_free;
void* (*gPtr_opj_mem_re_alloc)(void*, unsigned) = imp_opj_realloc;

namespace {

using RuntimeNewFn = void* (*)(size_t);

// The C++ runtime's plain operator new. Inside the shared library that name binds to the
// library's own operator (local, so invisible to the process), hence the lookup by name,
// which finds the process's: the sanitizer's or the C++ library's.
RuntimeNewFn RuntimeNew() {
  static const RuntimeNewFn fn =
      reinterpret_cast<RuntimeNewFn>(dlsym(RTLD_DEFAULT, sizeof(size_t) == 8 ? "_Znwm" : "_Znwj"));
  return fn;
}

}  // namespace

// The heap of the C++ runtime, so a block may cross between the library and the runtime in
// either direction. The non-throwing delete is never replaced: it is always the runtime's.
void* M_Alloc_Heap(size_t size) {
  RuntimeNewFn fn = RuntimeNew();
  void* block = nullptr;
  if (!fn) {
    block = malloc(size);
  } else {
    try {
      block = fn(size);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  if (g_countHeapBlocks) platform_CountHeapBlock(block, 1);
  return block;
}

void M_Free_Heap(void* p) {
  if (g_countHeapBlocks) platform_CountHeapBlock(p, -1);
  ::operator delete(p, std::nothrow);
}

void* M_Alloc_Buffer(size_t size) {
  unsigned char* block = g_pAllocator;
  if (g_pAllocator) g_pAllocator += size;
  return block;
}

void M_Free_Buffer(void*) {}

void SetAllocator(unsigned char*) {
  g_fAllocator = M_Alloc_Heap;
  g_fDeallocator = M_Free_Heap;
  g_pAllocator = nullptr;
}

void* Game_OperatorNew(size_t size) {
  // The log line keeps the function name and line number the crash reports have always used.
  GAME_ASSERT_AT(!(size == 0), "operator new", 301);
  void* block = g_fAllocator(size);
  if (block) memset(block, 0, size);
  return block;
}

void Game_OperatorDelete(void* p) { g_fDeallocator(p); }

void* MAlloc_MEM2(unsigned size) { return new (std::nothrow) unsigned char[size]; }
void* MAlloc_MEM2(unsigned size, int) { return MAlloc_MEM2(size); }

int Free_MEM2(void* p) {
  // Blocks come from the array allocation, so they go back through the array release.
  if (p) delete[] static_cast<unsigned char*>(p);
  return 1;
}

int GetCrtAllocatedMemory() { return 0; }
void CheckHeap() {}
void CheckTestBytes() {}
void DbgFreeMem() {}
void PrintMemoryStats() {}

void* imp_opj_alloc(int len) {
  unsigned char* block = nullptr;
  if (len >= 0) block = new (std::nothrow) unsigned char[static_cast<size_t>(len) + 4];
  if (!block) {
    AssertFailed("src/Game", "imp_opj_alloc", 372);
    return nullptr;
  }
  memset(block, 0, static_cast<size_t>(len) + 4);
  int32_t stored = len;
  memcpy(block, &stored, 4);
  return block + 4;
}

void imp_opj_free(void* p) {
  if (p) delete[] (static_cast<unsigned char*>(p) - 4);
}

void* imp_opj_realloc(void* p, unsigned len) {
  if (!p) return imp_opj_alloc(static_cast<int>(len));
  if (len == 0) {
    imp_opj_free(p);
    return nullptr;
  }
  if (len > 0x7fffffffu) return nullptr;  // the stored length is signed 32-bit
  void* fresh = imp_opj_alloc(static_cast<int>(len));
  if (!fresh) return nullptr;
  int32_t oldLen;
  memcpy(&oldLen, static_cast<unsigned char*>(p) - 4, 4);
  size_t keep = oldLen < 0 ? 0 : static_cast<size_t>(oldLen);
  if (keep > len) keep = len;
  memcpy(fresh, p, keep);
  imp_opj_free(p);
  return fresh;
}

void debug_out(const char* fmt, ...) {
  char text[1024];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  printf("%s", text);
  fflush(stdout);
  __android_log_print(ANDROID_LOG_INFO, "Kalvero5", "%s", text);
}

int dbg_gx_error(const char*) { return static_cast<int>(glGetError()); }

// Memory hooks: the allocator behind the library's own operator new, the array helpers,
// the JPEG 2000 decoder's allocation functions and the debugging entry points.
//
// Engine code makes every single object with `new (std::nothrow) T(...)` and checks the
// result: that operator (Game_MemoryNothrow.cpp) is the library's own in the shared library
// and in every executable linking the engine's objects, so each block comes from the hook,
// zero-filled. The plain operator new and the deletes (Game_MemoryOperators.cpp) are replaced
// in the shared library only; elsewhere a delete goes to the runtime, whose heap the default
// hook shares.
#pragma once
#include <cstddef>

typedef void* (*GameAllocFn)(size_t size);
typedef void (*GameFreeFn)(void* block);

// The allocator hook and its release function (the platform heap by default).
extern GameAllocFn g_fAllocator;
extern GameFreeFn g_fDeallocator;
// True in the shared library only: the heap hooks then count their blocks for the host's
// figure of the engine's own memory (platform_EngineLiveBytes).
extern bool g_countHeapBlocks;
// Position of a bump buffer that nothing installs.
extern unsigned char* g_pAllocator;

// The JPEG 2000 decoder's allocation functions: each block carries its length in front.
extern void* (*gPtr_opj_alloc_func)(int len);
extern void (*gPtr_opj_mem_free)(void* p);
extern void* (*gPtr_opj_mem_re_alloc)(void* p, unsigned len);

// The platform heap: the C++ runtime's own, so a block may cross between the library and
// the runtime in either direction. Hooks that tests install hand out and take back these.
void* M_Alloc_Heap(size_t size);
void M_Free_Heap(void* p);
// Bump allocation over g_pAllocator (debugging only; nothing installs a buffer).
void* M_Alloc_Buffer(size_t size);
void M_Free_Buffer(void* p);

// Puts both hooks back on the heap; the buffer is ignored.
void SetAllocator(unsigned char* buffer);

// What the library's operator new and delete do: a block from the hook, zero-filled;
// released through the hook. Size 0 is logged and still served.
void* Game_OperatorNew(size_t size);
void Game_OperatorDelete(void* p);

// Raw byte arrays (not zero-filled), released with Free_MEM2.
void* MAlloc_MEM2(unsigned size);
void* MAlloc_MEM2(unsigned size, int unused);
// Releases a MAlloc_MEM2 block (null is ignored); always 1.
int Free_MEM2(void* p);

int GetCrtAllocatedMemory();
void CheckHeap();
void CheckTestBytes();
void DbgFreeMem();
void PrintMemoryStats();

void* imp_opj_alloc(int len);
void imp_opj_free(void* p);
void* imp_opj_realloc(void* p, unsigned len);

// Printed to standard output and logged at information priority.
void debug_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int dbg_gx_error(const char* where);

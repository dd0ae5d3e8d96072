// The engine's own heap total: its allocator counts each block it serves and releases at
// the block's usable size, so the figure leaves out what the GL driver and the host hold.
#include <malloc.h>

#include <atomic>

#include "platform/Platform.h"

namespace {
std::atomic<int64_t> g_liveBytes{0};
}

extern "C" void platform_CountHeapBlock(void* block, int sign) {
  if (!block) return;
  const int64_t size = static_cast<int64_t>(malloc_usable_size(block));
  g_liveBytes.fetch_add(sign < 0 ? -size : size, std::memory_order_relaxed);
}

extern "C" int64_t platform_EngineLiveBytes(void) {
  // A block the runtime served and the engine released would take the total below zero.
  const int64_t live = g_liveBytes.load(std::memory_order_relaxed);
  return live > 0 ? live : 0;
}

// The gallery on the demo content: one frame during a slide (two unscaled full-width
// pictures, the black fill and the back tab) with the part of it spent inside the GL driver,
// and the heap over many gallery opens, each loading the girl's picture set into the general
// package and releasing it again (the process's heap and the engine's own allocator).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include "DriverTime.h"
#include "Game.h"
#include "HeapGrowth.h"
#include "Menu/GS_GirlsGallery.h"
#include "Win32/Game_Memory.h"
#include "MenuStart.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

void BM_GallerySlideFrame(benchmark::State& state) {
  kvtest::MenuHarness menu;
  if (!kvbench::StartMenus(state, menu)) return;
  auto* gallery = new GS_GirlsGallery(false, 0);
  menu.Push(gallery);
  menu.Frames(3);
  if (gallery->m_pictureCount < 2) {
    state.SkipWithError("the girl's picture set is missing");
    return;
  }
  kvbench::MeasureFrames(state, [gallery] {
    // Always mid-slide: both pictures on the screen.
    if (gallery->m_slide == 0) gallery->m_slide = GS_GirlsGallery::SlideLength();
    gallery->Render();
  });
}
BENCHMARK(BM_GallerySlideFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleryOpens(benchmark::State& state) {
  kvtest::MenuHarness menu;
  if (!kvbench::StartMenus(state, menu)) return;
  Game* game = menu.game();
  int girl = 0;
  const auto opens = [&](int n) {
    for (int i = 0; i < n; ++i) {
      menu.Push(new GS_GirlsGallery(false, girl));
      menu.Frames(1);
      game->PopState(false);
      // The frame's end, as the host's buffer swap: the driver frees a deleted texture's
      // storage only once the commands before it are done.
      glFinish();
      girl = (girl + 1) % 5;
    }
  };
  kvbench::HeapGrowth(state, opens, 10, 100);
  // The engine's own allocator beside the process's heap.
  const int before = GetCrtAllocatedMemory();
  opens(100);
  state.counters["engine_growth_bytes"] = GetCrtAllocatedMemory() - before;
}
BENCHMARK(BM_GalleryOpens)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

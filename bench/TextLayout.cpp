// Measuring and wrapping a 2,000-character text in a font built like the demo's body font.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "IO/File_CNT.h"
#include "Sprite.h"
#include "content/FontBuilder.h"
#include "support/MemoryAssets.h"

namespace {

// Builds the font in memory and loads it through the engine's own file path. Null means the build,
// the open or the load failed. The assets are local, so loading must finish before this returns.
std::unique_ptr<Sprite> BodyFont() {
  content::FontSpec spec;
  spec.faces = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  spec.pixelSize = 18;
  content::BuiltFont font;
  if (!content::BuildFont(spec, font)) return nullptr;
  kvtest::MemoryAssets assets;
  assets.Add("font.spr", content::FontSpriteFile(font));
  LZMAFile* file = LZMAFile::Open("font.spr");
  if (!file) return nullptr;
  auto s = std::make_unique<Sprite>();
  const int rc = s->loadSprite(file, 67, font.texWidth, font.texHeight, 0);
  LZMAFile::Close(file);
  // The move is needed because the conditional would otherwise copy a unique_ptr.
  return rc == 0 ? std::move(s) : nullptr;
}

// Cycles the 167-character passage, index 167 wrapping to 0: eleven full passes (1,837) plus 163
// characters, so the text stops mid-word and holds 11 line breaks.
std::vector<unsigned short> Text2000() {
  const std::string words =
      "The police have set up road blocks on every bridge out of the harbour district. Outrun them, "
      "keep the car in one piece and reach the garage before the clock runs out.\n";
  std::vector<unsigned short> t;
  while (t.size() < 2000) t.push_back(static_cast<unsigned char>(words[t.size() % words.size()]));
  // Callers pass only a pointer, so this zero marks the end; it makes 2,001 entries.
  t.push_back(0);
  return t;
}

void BM_MeasureAndWrap2000(benchmark::State& state) {
  auto font = BodyFont();
  if (!font) {
    state.SkipWithError("font does not build");
    return;
  }
  const std::vector<unsigned short> text = Text2000();
  // Reused by every iteration; the call below passes no size for it.
  static short table[1 + 2 * 256];
  for (auto _ : state) {
    int w = 0, h = 0;
    font->GetStringSize(text.data(), &w, &h);
    const int lines = font->WrapText(text.data(), table, 400);
    // Using all three results keeps both calls from being optimised away.
    benchmark::DoNotOptimize(w + h + lines);
  }
  // One item is a whole text, measured and wrapped.
  state.SetItemsProcessed(state.iterations());
  state.counters["chars/s"] = benchmark::Counter(2000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasureAndWrap2000);

}  // namespace

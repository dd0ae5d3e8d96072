// The fonts of the general package: sprites whose glyphs are rendered from Debian's DejaVu
// faces, each with its texture page (texture id = sprite number + 1).
#include <cstdio>
#include <cstdlib>

#include "DemoFonts.h"
#include "DemoStep.h"
#include "GeneralSprites.h"
#include "GeneralTextures.h"
#include "content/FontBuilder.h"

namespace demo {

namespace {

std::string FaceDir() {
  const char* dir = getenv("KV_FONT_DIR");
  return dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
}

// Faces with the kana and kanji of the wide fonts, where the machine has one; without, those
// glyphs show the box of the first face.
const char* const kWideFallbacks[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

}  // namespace

const std::vector<DemoFont>& DemoFontTable() {
  // Sizes for an 854 x 480 screen. Outlined faces are drawn over the race.
  static const std::vector<DemoFont> fonts = {
      {10, "DejaVuSans-Bold.ttf", 26, false, 1},           // race point messages
      {13, "DejaVuSans.ttf", 15, false, 0},                // hint lines, debug texts
      {39, "DejaVuSans-Bold.ttf", 22, true, 0},            // wide: titles, money
      {40, "DejaVuSans.ttf", 18, true, 0},                 // wide: body texts
      {41, "DejaVuSansCondensed-Bold.ttf", 16, true, 0},   // wide: bars, rows, hints
      {47, "DejaVuSansCondensed-Bold.ttf", 24, false, 1},  // race interface figures
      {49, "DejaVuSans-Bold.ttf", 18, false, 1},           // money gained in the race
      {60, "DejaVuSansCondensed-Bold.ttf", 20, false, 1},  // race interface labels
      {62, "DejaVuSans-Bold.ttf", 30, false, 1},           // menu titles (also over the white top strip)
      {63, "DejaVuSansCondensed-Bold.ttf", 20, false, 0},  // menu items
      {65, "DejaVuSansCondensed-Bold.ttf", 18, false, 0},  // table rows
      {66, "DejaVuSans-Bold.ttf", 22, false, 0},           // titles, prompts, messages
      {67, "DejaVuSans.ttf", 18, false, 0},                // body texts, captions
      {69, "DejaVuSans-Bold.ttf", 24, false, 0},           // money
  };
  return fonts;
}

bool BuildDemoFont(const DemoFont& f, content::BuiltFont& out, std::string* error) {
  content::FontSpec spec;
  spec.faces.push_back(FaceDir() + "/" + f.face);
  if (f.wide)
    for (const char* path : kWideFallbacks) spec.faces.push_back(path);
  spec.pixelSize = f.pixelSize;
  spec.wide = f.wide;
  spec.outline = f.outline;
  return content::BuildFont(spec, out, error);
}

}  // namespace demo

KV_DEMO_STEP(30, "fonts") {
  (void)ctx;
  for (const demo::DemoFont& f : demo::DemoFontTable()) {
    content::BuiltFont font;
    std::string error;
    if (!demo::BuildDemoFont(f, font, &error)) {
      fprintf(stderr, "font %d (%s): %s\n", f.sprite, f.face, error.c_str());
      return false;
    }
    demo::GeneralSprites()[f.sprite] = content::FontSpriteFile(font);
    demo::GeneralTextures().push_back({static_cast<uint16_t>(f.sprite + 1), content::FontTextureStream(font)});
  }
  return true;
}

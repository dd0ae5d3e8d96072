// The demo's font sprites of the general package.
#pragma once
#include <string>
#include <vector>

#include "content/FontBuilder.h"

namespace demo {

struct DemoFont {
  int sprite;          // sprite number in the general package
  const char* face;    // DejaVu face file
  int pixelSize;
  bool wide;           // glyph order of the wide fonts
  int outline;
};

const std::vector<DemoFont>& DemoFontTable();
// Renders one of them (the faces from KV_FONT_DIR, else Debian's DejaVu folder).
bool BuildDemoFont(const DemoFont& font, content::BuiltFont& out, std::string* error = nullptr);

}  // namespace demo

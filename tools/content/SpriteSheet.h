// Pictures packed into one texture page for a sprite: each picture becomes a module at
// its place in the page, and the page becomes the sprite's texture stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"

namespace content {

class SpriteSheetBuilder {
 public:
  // The picture's module index.
  int AddPicture(Canvas picture);
  int PictureCount() const { return static_cast<int>(m_pictures.size()); }
  const Canvas& Picture(int m) const { return m_pictures[m]; }

  // Shelf-packs the pictures (1 pixel apart) into the smallest power-of-two page, no side
  // above maxSide. False with a message when they do not fit.
  bool Pack(std::string* error = nullptr, int maxSide = 1024);
  const Canvas& Page() const { return m_page; }
  // Module m: the picture's rectangle in the page (y from the top).
  const std::vector<SpriteModule>& Modules() const { return m_modules; }
  // The page as an RGBA8 texture stream.
  std::vector<uint8_t> TextureStream() const;

 private:
  bool TryPack(int w, int h);

  std::vector<Canvas> m_pictures;
  std::vector<SpriteModule> m_modules;
  Canvas m_page;
};

}  // namespace content

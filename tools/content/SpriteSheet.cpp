/*
 * Collects pictures, finds the smallest page that takes them all and copies them into it. Pack
 * runs TryPack over candidate sizes until one succeeds, and only that success sets the page and
 * modules, so both are read after Pack. Modules keep the order in which pictures were added,
 * whatever order they were placed in.
 */
#include "content/SpriteSheet.h"

#include <algorithm>
#include <numeric>

#include "content/TextureStream.h"

namespace content {

int SpriteSheetBuilder::AddPicture(Canvas picture) {
  m_pictures.push_back(std::move(picture));
  return static_cast<int>(m_pictures.size()) - 1;
}

bool SpriteSheetBuilder::TryPack(int w, int h) {
  std::vector<int> order(m_pictures.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices, not the pictures, so module numbers already handed out still hold; the stable
  // sort keeps equal heights in the order added.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return m_pictures[a].height() > m_pictures[b].height(); });
  std::vector<SpriteModule> modules(m_pictures.size());
  // Shelves from the top, tallest pictures first: each picture goes onto the first shelf
  // with room left on its right (no taller than the shelf, as the order ensures), else
  // opens a new shelf below.
  struct Shelf {
    int y, height, x;
  };
  std::vector<Shelf> shelves;
  int bottom = 0;
  for (int m : order) {
    const Canvas& p = m_pictures[m];
    if (p.width() > w) return false;
    Shelf* shelf = nullptr;
    // The one-pixel gap is needed between pictures but not at the page's edge: two pictures 10
    // wide fit a width of 21, the second at x = 11.
    for (Shelf& s : shelves)
      if (s.x + p.width() <= w) {
        shelf = &s;
        break;
      }
    if (!shelf) {
      if (bottom + p.height() > h) return false;
      shelves.push_back({bottom, p.height(), 0});
      bottom += p.height() + 1;
      shelf = &shelves.back();
    }
    modules[m] = {static_cast<int16_t>(shelf->x), static_cast<int16_t>(shelf->y), static_cast<uint16_t>(p.width()),
                  static_cast<uint16_t>(p.height())};
    shelf->x += p.width() + 1;
  }
  // Reached only when every picture has a place, so a failed try leaves the earlier result
  // untouched.
  m_modules = modules;
  m_page = Canvas(w, h, 0);
  for (size_t m = 0; m < m_pictures.size(); ++m) {
    const Canvas& p = m_pictures[m];
    for (int j = 0; j < p.height(); ++j)
      for (int i = 0; i < p.width(); ++i) m_page.Set(modules[m].x + i, modules[m].y + j, p.At(i, j));
  }
  return true;
}

bool SpriteSheetBuilder::Pack(std::string* error, int maxSide) {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 1; w <= maxSide; w *= 2)
    for (int h = 1; h <= maxSide; h *= 2) sizes.push_back({w, h});
  // Smallest area first, and the wider page first among equals: area 4 is tried as 4 x 1, 2 x 2, 1
  // x 4.
  std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
    return a.first * a.second < b.first * b.second ||
           (a.first * a.second == b.first * b.second && a.first > b.first);
  });
  for (auto [w, h] : sizes)
    if (TryPack(w, h)) return true;
  if (error) *error = std::to_string(m_pictures.size()) + " pictures do not fit a page of " + std::to_string(maxSide);
  return false;
}

// The page counts y from the top while OpenGL takes the bottom row first, hence the reordering.
std::vector<uint8_t> SpriteSheetBuilder::TextureStream() const {
  return TextureStreamRGBA8(static_cast<uint16_t>(m_page.width()), static_cast<uint16_t>(m_page.height()),
                            RowsBottomFirst(m_page));
}

}  // namespace content

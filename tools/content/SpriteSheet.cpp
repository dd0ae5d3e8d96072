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
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return m_pictures[a].height() > m_pictures[b].height(); });
  std::vector<SpriteModule> modules(m_pictures.size());
  int x = 0, y = 0, shelf = 0;
  for (int m : order) {
    const Canvas& p = m_pictures[m];
    if (p.width() > w) return false;
    if (x + p.width() > w) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    if (y + p.height() > h) return false;
    modules[m] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(p.width()),
                  static_cast<uint16_t>(p.height())};
    x += p.width() + 1;
    shelf = std::max(shelf, p.height());
  }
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
  std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
    return a.first * a.second < b.first * b.second ||
           (a.first * a.second == b.first * b.second && a.first > b.first);
  });
  for (auto [w, h] : sizes)
    if (TryPack(w, h)) return true;
  if (error) *error = std::to_string(m_pictures.size()) + " pictures do not fit a page of " + std::to_string(maxSide);
  return false;
}

std::vector<uint8_t> SpriteSheetBuilder::TextureStream() const {
  return TextureStreamRGBA8(static_cast<uint16_t>(m_page.width()), static_cast<uint16_t>(m_page.height()),
                            RowsBottomFirst(m_page));
}

}  // namespace content

/*
 * Turns textures into archive libs in id order, followed by one more lib with a size byte for each
 * texture. TextureTableLibs does the sorting and checking, and fills its output only once
 * everything has passed, so a failure leaves it empty; WriteTextureTable then hands the libs to
 * the archive writer in its wide form.
 */
#include "content/TextureTable.h"

#include <algorithm>

namespace content {

namespace {

int Log2Up(int v) {
  int n = 0;
  while (n < 15 && (1 << n) < v) ++n;
  return n;
}

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

// Each side is stored as a power of two, rounded up, width in the low four bits: 256 x 100 gives 8
// and 7, so 0x78. Log2Up stops at 15 to stay within four bits.
uint8_t TextureSizeByte(int width, int height) {
  return static_cast<uint8_t>(Log2Up(width) | Log2Up(height) << 4);
}

bool TextureTableLibs(std::vector<TextureTableEntry> textures, std::vector<ArchiveLib>& out, std::string* error,
                      const TextureTableOptions& options) {
  out.clear();
  std::stable_sort(textures.begin(), textures.end(),
                   [](const TextureTableEntry& a, const TextureTableEntry& b) { return a.id < b.id; });
  // Sorting has put equal ids side by side, so comparing neighbours finds every duplicate.
  for (size_t i = 1; i < textures.size(); ++i)
    if (textures[i].id == textures[i - 1].id) return Fail(error, "two textures of id " + std::to_string(textures[i].id));

  std::vector<uint8_t> sizes;
  for (const TextureTableEntry& t : textures) {
    // A size byte set by the caller wins, and the stream is then not looked at; otherwise the
    // sides come from its first four bytes.
    if (t.sizeByte >= 0) {
      sizes.push_back(static_cast<uint8_t>(t.sizeByte));
      continue;
    }
    if (t.stream.size() < 4) return Fail(error, "texture " + std::to_string(t.id) + ": no stream header");
    const int w = t.stream[0] | t.stream[1] << 8;
    const int h = t.stream[2] | t.stream[3] << 8;
    sizes.push_back(TextureSizeByte(w, h));
  }

  // Starting from -1 gives the size table id 0 when there are no textures.
  const int lastId = textures.empty() ? -1 : textures.back().id;
  const int sizeId = options.sizeTableId >= 0 ? options.sizeTableId : lastId + 1;
  if (sizeId <= lastId || sizeId > 0xFFFF)
    return Fail(error, "size table id " + std::to_string(sizeId) + " does not lie above texture id " +
                           std::to_string(lastId));

  // The streams are moved out here, so their headers had to be read before this.
  for (TextureTableEntry& t : textures) out.push_back({std::move(t.stream), t.id});
  out.push_back({std::move(sizes), static_cast<uint16_t>(sizeId)});
  return true;
}

std::vector<uint8_t> WriteTextureTable(const std::vector<TextureTableEntry>& textures, std::string* error,
                                       const TextureTableOptions& options) {
  std::vector<ArchiveLib> libs;
  if (!TextureTableLibs(textures, libs, error, options)) return {};
  ArchiveOptions wide;
  wide.wide = true;
  wide.closingValue = options.closingValue;
  return WriteArchive(libs, wide);
}

}  // namespace content

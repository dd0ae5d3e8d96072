/*
 * Answers the file reader's length and fetch requests from memory through two static callbacks
 * that the constructor installs and the destructor takes out again. The setters only record
 * pointers and sizes, and chunk contents are worked out when asked for, so the caller's data must
 * stay alive and unchanged while this object serves it. A requested name is tried as a chunk
 * number first and as the single asset's name second. The byte queries apply the same layout rules
 * as the fetched buffers, which lets a target compare what the reader returned with what was
 * delivered.
 */
#include "support/FuzzAssets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kvfuzz {

namespace {
// The callbacks receive no object pointer, so they find their instance here; the one constructed
// last is served.
FuzzAssets* g_active = nullptr;

// Chunk n's own size: 1 MiB, the last one what is left of the package.
uint32_t OwnLength(int n) {
  const uint64_t start = static_cast<uint64_t>(n - 1) * IFileReadI::kChunkSize;
  const uint64_t total = static_cast<uint64_t>(IFileReadI::kGeneralPackageSize);
  // Tested before the subtraction, which is unsigned and would wrap. With a 2.5 MiB package, chunk
  // 3 gets 512 KiB and chunk 4 gets 0.
  if (start >= total) return 0;
  const uint64_t left = total - start;
  return static_cast<uint32_t>(left < IFileReadI::kChunkSize ? left : IFileReadI::kChunkSize);
}

// "package_general.bar_NNN.cnk" -> NNN, or 0 for any other name.
int ChunkNumber(const char* name) {
  const size_t prefix = strlen(IFileReadI::kChunkPrefix);
  if (strncmp(name, IFileReadI::kChunkPrefix, prefix) != 0) return 0;
  const char* digits = name + prefix;
  int n = 0;
  int count = 0;
  while (digits[count] >= '0' && digits[count] <= '9') {
    n = n * 10 + (digits[count] - '0');
    // A fifth digit refuses the name, which also keeps n far from overflow.
    if (++count > 4) return 0;
  }
  // "001" gives 1 while "01" is refused, and the suffix must end the name.
  if (count < 3 || strcmp(digits + count, IFileReadI::kChunkSuffix) != 0) return 0;
  return n >= 1 && n <= FuzzAssets::kChunks ? n : 0;
}
}  // namespace

FuzzAssets::FuzzAssets() : m_previous(IFileReadI::GetAssetSource()) {
  // Slot 0 stays 0 so that chunk numbers, which start at 1, index the array directly.
  for (int n = 0; n <= kChunks; ++n) m_chunkLength[n] = n ? OwnLength(n) : 0;
  g_active = this;
  IFileReadI::SetAssetSource({Length, Fetch});
}

FuzzAssets::~FuzzAssets() {
  IFileReadI::SetAssetSource(m_previous);
  g_active = nullptr;
}

void FuzzAssets::SetAsset(const char* name, const uint8_t* data, size_t size, int announced) {
  m_assetName = name;
  m_asset = data;
  m_assetSize = size;
  m_announced = announced;
}

void FuzzAssets::SetPackage(const uint8_t* data, size_t size, Layout layout) {
  m_package = data;
  m_packageSize = size;
  m_layout = layout;
  // Both marks at the end mean no moved tail. PlaceTail clamps against the size set here, so it
  // has to be called after this.
  m_splitAt = size;
  m_placeAt = size;
}

void FuzzAssets::PlaceTail(size_t splitAt, uint32_t placeAt) {
  if (splitAt > m_packageSize) splitAt = m_packageSize;
  m_splitAt = splitAt;
  // The tail never starts before the split, so it cannot overlap the head. With 10 bytes, split 4
  // and place 1048574, bytes 4 and 5 end chunk 1 and bytes 6 to 9 open chunk 2.
  m_placeAt = placeAt < splitAt ? splitAt : placeAt;
}

uint8_t FuzzAssets::PackageByte(uint64_t x) const {
  if (x < m_splitAt) return m_package[x];
  if (x >= m_placeAt && x - m_placeAt < m_packageSize - m_splitAt) return m_package[m_splitAt + (x - m_placeAt)];
  return 0;
}

uint8_t FuzzAssets::DeliveredByte(uint32_t x) const {
  // Position 0x100005 falls in chunk 2 at offset 5.
  const int n = static_cast<int>(x >> 20) + 1;
  uint32_t length = ChunkLength(n);
  // Extra bytes of an overlong chunk have no package position, since the next position belongs to
  // the next chunk.
  if (length > kChunkSize) length = kChunkSize;
  const uint32_t j = x & (kChunkSize - 1);
  return j < length ? ChunkByte(n, j) : 0;
}

void FuzzAssets::SetChunkLength(int n, uint32_t length) {
  if (n >= 1 && n <= kChunks) m_chunkLength[n] = length;
}

uint32_t FuzzAssets::ChunkLength(int n) const { return n >= 1 && n <= kChunks ? m_chunkLength[n] : 0; }

uint8_t FuzzAssets::ChunkByte(int n, uint32_t j) const {
  const uint32_t length = ChunkLength(n);
  if (j >= length) return 0;
  if (m_layout == kPlain) return PackageByte(static_cast<uint64_t>(n - 1) * kChunkSize + j);
  // The data at the head, then again at the tail (the head wins where they overlap).
  const size_t size = m_packageSize;
  if (j < size) return m_package[j] ^ static_cast<uint8_t>(n);
  // Counts back from the chunk's end: for length 100 and 4 data bytes, offset 98 is 2 from the end
  // and takes data byte 2.
  if (size && length - j <= size) return m_package[size - (length - j)] ^ static_cast<uint8_t>(n);
  return 0;
}

void FuzzAssets::CopyPlain(uint64_t x, uint32_t count, uint8_t* out) const {
  const uint64_t end = x + count;
  // The head [0, split) and the placed tail [place, place + size - split).
  const uint64_t ranges[2][3] = {{0, m_splitAt, 0}, {m_placeAt, m_placeAt + (m_packageSize - m_splitAt), m_splitAt}};
  for (const auto& range : ranges) {
    const uint64_t from = std::max(x, range[0]);
    const uint64_t to = std::min(end, range[1]);
    // Writes only where the request meets a range; gaps are left alone, so callers pass a zeroed
    // buffer.
    if (from < to) memcpy(out + (from - x), m_package + range[2] + (from - range[0]), static_cast<size_t>(to - from));
  }
}

void FuzzAssets::ChunkBytes(int n, uint32_t j, uint32_t count, uint8_t* out) const {
  memset(out, 0, count);
  const uint32_t length = ChunkLength(n);
  if (j >= length) return;
  // Compared with what is left rather than adding j and count, which could overflow 32 bits.
  if (count > length - j) count = length - j;
  const uint64_t end = static_cast<uint64_t>(j) + count;
  if (m_layout == kPlain) {
    CopyPlain(static_cast<uint64_t>(n - 1) * kChunkSize + j, count, out);
    return;
  }
  // Only the head and the tail hold data.
  const uint64_t size = m_packageSize;
  for (uint64_t k = j; k < end && k < size; ++k) out[k - j] = ChunkByte(n, static_cast<uint32_t>(k));
  const uint64_t tail = length > size ? length - size : 0;
  // Where this meets the head loop the same values are written again, because ChunkByte decides
  // both.
  for (uint64_t k = std::max<uint64_t>(j, tail); k < end; ++k) out[k - j] = ChunkByte(n, static_cast<uint32_t>(k));
}

// Returns a heap buffer that the receiver must free, or null for a missing chunk or a failed
// allocation, leaving outLength untouched then.
char* FuzzAssets::FetchChunk(int n, int* outLength) const {
  const uint32_t length = ChunkLength(n);
  if (!length) return nullptr;
  // Zeroed pages cost nothing until written: only the data is copied in.
  uint8_t* buffer = static_cast<uint8_t*>(calloc(length, 1));
  if (!buffer) return nullptr;
  const uint32_t head = static_cast<uint32_t>(m_packageSize < length ? m_packageSize : length);
  if (m_layout == kPlain) {
    CopyPlain(static_cast<uint64_t>(n - 1) * kChunkSize, length, buffer);
  } else {
    for (uint32_t j = length - head; j < length; ++j) buffer[j] = ChunkByte(n, j);
    for (uint32_t j = 0; j < head; ++j) buffer[j] = ChunkByte(n, j);
  }
  *outLength = static_cast<int>(length > 0x7fffffffu ? 0x7fffffffu : length);
  return reinterpret_cast<char*>(buffer);
}

// The announced asset length may differ from the size Fetch delivers, so a target can test a host
// that misreports it.
int FuzzAssets::Length(const char* name) {
  FuzzAssets* self = g_active;
  if (!self || !name) return 0;
  if (const int n = ChunkNumber(name)) return static_cast<int>(self->ChunkLength(n));
  return name == self->m_assetName ? self->m_announced : 0;
}

char* FuzzAssets::Fetch(const char* name, int* outLength) {
  if (outLength) *outLength = 0;
  FuzzAssets* self = g_active;
  if (!self || !name || !outLength) return nullptr;
  // Counts requests that go on to fail too, such as an unknown name or a missing chunk.
  ++self->m_fetches;
  if (const int n = ChunkNumber(name)) return self->FetchChunk(n, outLength);
  if (name != self->m_assetName || !self->m_assetSize) return nullptr;
  char* buffer = static_cast<char*>(malloc(self->m_assetSize));
  if (!buffer) return nullptr;
  memcpy(buffer, self->m_asset, self->m_assetSize);
  *outLength = static_cast<int>(self->m_assetSize);
  return buffer;
}

}  // namespace kvfuzz

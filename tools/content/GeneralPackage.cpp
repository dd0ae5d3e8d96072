/*
 * Builds the general archive in memory, then cuts it into fixed-size files. BuildGeneralArchive
 * nests the texture and strings archives inside the main one; WriteGeneralPackage takes the
 * resulting bytes and asks GeneralChunk for one piece at a time, so the full padded package never
 * exists in memory.
 */
#include "content/GeneralPackage.h"

#include <algorithm>
#include <cstdio>

#include "content/ByteWriter.h"

namespace content {

std::string GeneralChunkName(int n) {
  char name[64];
  snprintf(name, sizeof name, "package_general.bar_%03d.cnk", n);
  return name;
}

std::vector<uint8_t> BuildGeneralArchive(const GeneralPackageContent& content) {
  std::vector<ArchiveLib> libs(kGeneralLibCount);
  for (int i = 0; i < kGeneralLibCount; ++i) libs[i].data = content.libs[i];
  ArchiveOptions wide;
  wide.wide = true;
  // Replaces whatever content.libs held at index 8, and the same happens to index 15 below.
  libs[8].data = WriteArchive(content.textures, wide);
  std::vector<ArchiveLib> strings;
  for (const auto& file : content.strings) strings.push_back({file, 0});
  libs[15].data = WriteArchive(strings);
  // Extra entries after the closing one are empty libs at the end.
  for (int i = 0; i < content.extraEntries; ++i) libs.push_back({});
  return WriteArchive(libs);
}

std::vector<uint8_t> GeneralChunk(const std::vector<uint8_t>& archive, int n) {
  if (n < 1 || n > kGeneralChunkCount) return {};
  const uint64_t start = static_cast<uint64_t>(n - 1) * kGeneralChunkSize;
  uint64_t end = start + kGeneralChunkSize;
  if (end > kGeneralPackageSize) end = kGeneralPackageSize;
  std::vector<uint8_t> chunk(end - start, 0);
  // A chunk wholly past the archive's end stays zero; one that straddles the end keeps a zero
  // tail.
  if (start < archive.size()) {
    const uint64_t stop = end < archive.size() ? end : archive.size();
    std::copy(archive.begin() + start, archive.begin() + stop, chunk.begin());
  }
  return chunk;
}

bool WriteGeneralPackage(const std::string& folder, const std::vector<uint8_t>& archive) {
  // Tested first because GeneralChunk would silently drop bytes beyond the package size.
  if (archive.size() > kGeneralPackageSize) return false;
  if (!MakeDirs(folder)) return false;
  for (int n = 1; n <= kGeneralChunkCount; ++n)
    if (!WriteFile(folder + "/" + GeneralChunkName(n), GeneralChunk(archive, n))) return false;
  return true;
}

}  // namespace content

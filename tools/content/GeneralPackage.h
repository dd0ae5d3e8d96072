// The general package: a package archive of 16 libs (lib 8 a wide nested archive of
// texture files, lib 15 a narrow nested archive of one strings file per language), padded
// with zeros to 92,189,424 bytes and cut into 88 chunk files of 1 MiB named
// "package_general.bar_001.cnk" ... "package_general.bar_088.cnk" (the last 963,312 bytes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/PackageArchive.h"

namespace content {

constexpr uint32_t kGeneralPackageSize = 92189424;
constexpr uint32_t kGeneralChunkSize = 1u << 20;
constexpr int kGeneralChunkCount = 88;
constexpr int kGeneralLibCount = 16;

// "package_general.bar_NNN.cnk", n counted from 1.
std::string GeneralChunkName(int n);

struct GeneralPackageContent {
  // Libs other than 8 and 15, as they are stored.
  std::vector<uint8_t> libs[kGeneralLibCount];
  // Entries of the textures archive in lib 8 (value = the texture table's value).
  std::vector<ArchiveLib> textures;
  // Entries of the strings archive in lib 15, one per language index.
  std::vector<std::vector<uint8_t>> strings;
  // Main index entries beyond the 16 libs and the closing one.
  int extraEntries = 0;
};

// The archive bytes (unpadded).
std::vector<uint8_t> BuildGeneralArchive(const GeneralPackageContent& content);
// Chunk n (from 1) of the archive padded to the package size; empty outside 1..88.
std::vector<uint8_t> GeneralChunk(const std::vector<uint8_t>& archive, int n);
// Writes the 88 chunk files into the folder. False when the archive is larger than the
// package or a file cannot be written.
bool WriteGeneralPackage(const std::string& folder, const std::vector<uint8_t>& archive);

}  // namespace content

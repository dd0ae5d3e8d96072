// A general package built around the libs a target fuzzes: the given libs as they are,
// every other lib a well-formed empty table of its kind, as the content builder writes
// an empty package.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "support/FuzzAssets.h"

class CGamePackage;

namespace kvfuzz {

std::vector<uint8_t> GeneralPackageWith(const std::map<int, std::vector<uint8_t>>& libs);

// That package with lib `lib` the given bytes, served as the host's loader serves it and
// registered as the engine's package 0 (a package that does not bind fails the target).
class PackageAround {
 public:
  PackageAround(int lib, const uint8_t* data, size_t size);
  PackageAround(const PackageAround&) = delete;
  PackageAround& operator=(const PackageAround&) = delete;
  CGamePackage* package() const;

 private:
  std::vector<uint8_t> m_archive;
  FuzzAssets m_assets;
};

}  // namespace kvfuzz

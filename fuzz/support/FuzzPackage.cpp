/*
 * Builds a complete 16-lib archive in which the libs not supplied by the caller hold empty
 * content, then serves and registers it. The engine's package manager holds the bound package, and
 * package() looks it up there on each call.
 */
#include "support/FuzzPackage.h"

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"
#include "content/OffsetTable.h"
#include "content/PackageArchive.h"
#include "content/TextureTable.h"

namespace kvfuzz {

std::vector<uint8_t> GeneralPackageWith(const std::map<int, std::vector<uint8_t>>& given) {
  std::vector<content::ArchiveLib> libs(16);
  content::ByteWriter cfg;
  for (int i = 0; i < 5; ++i) cfg.u16(0);
  libs[0].data = cfg.data();
  libs[1].data = content::WriteOffsetTable({});
  libs[7].data = content::WriteOffsetTable({});
  libs[5].data = content::WriteIndexedSubFile({}, true);
  for (int lib : {2, 3, 4, 6, 9, 10, 11, 12, 13, 14}) libs[lib].data = content::WriteIndexedSubFile({});
  libs[8].data = content::WriteTextureTable({});
  libs[15].data = content::WriteArchive(std::vector<content::ArchiveLib>(1));
  // Applied last so given bytes replace the defaults unchecked; numbers outside 0 to 15 are
  // ignored.
  for (const auto& [lib, bytes] : given)
    if (lib >= 0 && lib < 16) libs[lib].data = bytes;
  return content::WriteArchive(libs);
}

// The archive is declared before the assets, so it is built before they point into it and
// destroyed after them.
PackageAround::PackageAround(int lib, const uint8_t* data, size_t size)
    : m_archive(GeneralPackageWith({{lib, {data, data + size}}})) {
  m_assets.SetPackage(m_archive.data(), m_archive.size(), FuzzAssets::kPlain);
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (CSingleton<GamePackageMgr>::GetInstance()->Package_Register(name) != 0)
    Fail("the package around lib %d did not bind", lib);
}

CGamePackage* PackageAround::package() const { return CSingleton<GamePackageMgr>::GetInstance()->GetPackage(0); }

}  // namespace kvfuzz

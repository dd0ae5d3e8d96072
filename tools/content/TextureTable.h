// The texture table of a package (lib 8): a wide archive whose entries are the texture
// streams in ascending id order (ids compared as unsigned 16-bit), then the size table
// (one byte per texture: low nibble log2 of the width, high nibble log2 of the height),
// then the entry that closes the size table. The entry values are the ids; the size
// table's id lies above every texture id, since lookups search it too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/PackageArchive.h"

namespace content {

struct TextureTableEntry {
  uint16_t id = 0;
  std::vector<uint8_t> stream;  // a texture stream (see TextureStream.h)
  // The size byte; -1 takes it from the stream's width and height.
  int sizeByte = -1;
};

struct TextureTableOptions {
  // Id of the size table's entry; -1 gives the last texture id + 1.
  int sizeTableId = -1;
  // Value of the closing entry (read by nothing).
  uint16_t closingValue = 0;
};

// log2 of each side rounded up, cut to 15: low nibble width, high nibble height.
uint8_t TextureSizeByte(int width, int height);

// The archive entries for lib 8, without the closing entry (the archive writer adds it):
// the textures sorted by id, then the size table. False with a message for two textures of
// one id, a stream too short to carry its sides, or a size table id that does not lie
// above every texture id.
bool TextureTableLibs(std::vector<TextureTableEntry> textures, std::vector<ArchiveLib>& out,
                      std::string* error = nullptr, const TextureTableOptions& options = {});

// The whole lib 8 (empty with the message on the errors above).
std::vector<uint8_t> WriteTextureTable(const std::vector<TextureTableEntry>& textures,
                                       std::string* error = nullptr, const TextureTableOptions& options = {});

}  // namespace content

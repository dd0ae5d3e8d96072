// Serves a fuzz input to the engine's file reader as the host's resource loader would
// (IFileReadI::SetAssetSource): one whole asset under a name, and the general package's
// chunk files. Each delivery is a fresh C-heap buffer the reader frees, as the host's are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "IO/File_CNT.h"
#include "support/FuzzTarget.h"

namespace kvfuzz {

class FuzzAssets {
 public:
  static constexpr int kChunks = IFileReadI::kChunkCount;
  static constexpr uint32_t kChunkSize = IFileReadI::kChunkSize;

  // How the package's bytes are laid out over the chunks.
  enum Layout {
    // The data at the package's start, zeros after it (what the content builder writes).
    kPlain,
    // Every chunk starts and ends with the data, each byte XOR the chunk number, zeros
    // between: a byte read from the wrong chunk or the wrong place in it shows.
    kMarked,
  };

  FuzzAssets();
  ~FuzzAssets();
  FuzzAssets(const FuzzAssets&) = delete;
  FuzzAssets& operator=(const FuzzAssets&) = delete;

  // The whole asset `name`; the host announces `announced` as its length and delivers the
  // data (nothing when empty).
  void SetAsset(const char* name, const uint8_t* data, size_t size, int announced);
  void SetAsset(const char* name, const uint8_t* data, size_t size) {
    SetAsset(name, data, size, static_cast<int>(size));
  }
  void SetPackage(const uint8_t* data, size_t size, Layout layout);
  // kPlain only: the data from `splitAt` on lies at package position `placeAt` instead
  // (zeros before it), so a small input reaches across chunk boundaries.
  void PlaceTail(size_t splitAt, uint32_t placeAt);
  // Chunk n (from 1) is delivered with this many bytes instead of its own size; 0 makes it
  // missing. Longer than 1 MiB is allowed (the host may deliver anything).
  void SetChunkLength(int n, uint32_t length);

  // Bytes delivered for chunk n (0: missing).
  uint32_t ChunkLength(int n) const;
  // Byte j of chunk n as delivered (j below ChunkLength(n)).
  uint8_t ChunkByte(int n, uint32_t j) const;
  // Bytes [j, j + count) of chunk n as delivered (zero past its length).
  void ChunkBytes(int n, uint32_t j, uint32_t count, uint8_t* out) const;
  // The byte at package position x when every chunk has its own size (kPlain).
  uint8_t PackageByte(uint64_t x) const;
  // The byte a read at package position x finds: from the chunk as delivered, 0 past its
  // delivered length or when it is missing.
  uint8_t DeliveredByte(uint32_t x) const;

  int Fetches() const { return m_fetches; }

 private:
  static int Length(const char* name);
  static char* Fetch(const char* name, int* outLength);
  char* FetchChunk(int n, int* outLength) const;
  void CopyPlain(uint64_t x, uint32_t count, uint8_t* out) const;

  AssetSource m_previous;
  std::string m_assetName;
  const uint8_t* m_asset = nullptr;
  size_t m_assetSize = 0;
  int m_announced = 0;
  const uint8_t* m_package = nullptr;
  size_t m_packageSize = 0;
  Layout m_layout = kPlain;
  size_t m_splitAt = 0;
  uint64_t m_placeAt = 0;
  uint32_t m_chunkLength[kChunks + 1];
  int m_fetches = 0;
};

// The input's file served as the asset `name` and opened as the engine opens a level file;
// null when the reader refuses it. The caller closes it with LZMAFile::Close.
inline LZMAFile* OpenInputFile(FuzzAssets& assets, const Input& in, const char* name) {
  assets.SetAsset(name, in.File(), in.FileSize());
  return LZMAFile::Open(name);
}

}  // namespace kvfuzz

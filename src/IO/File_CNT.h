// Packaged files. IFileReadI holds a named asset whole in memory, or presents the general
// package's 1 MiB chunk files as one file with one chunk held at a time. LZMAFile is the
// typed reader handle over it (little-endian; despite the name nothing is decompressed).
#pragma once
#include <cstdint>

// Where the bytes come from: the host's resource loader, or a source a test installs.
struct AssetSource {
  // Byte size of the asset; 0 or less when it is missing.
  int (*length)(const char* name);
  // The whole asset in a buffer the caller frees with free(); *outLength receives the
  // number of bytes delivered. Null when it cannot be delivered.
  char* (*fetch)(const char* name, int* outLength);
};

class IFileReadI {
 public:
  static constexpr int32_t kGeneralPackageSize = 92189424;
  static constexpr uint32_t kChunkSize = 1u << 20;
  static constexpr int kChunkCount = 88;
  static constexpr const char* kChunkPrefix = "package_general.bar_";
  static constexpr const char* kChunkSuffix = ".cnk";

  IFileReadI();
  ~IFileReadI();

  // A new reader over the asset, or null (the flag has no effect).
  static IFileReadI* Open(const char* name, bool flag);
  static void Close(IFileReadI*& file);

  IFileReadI* OpenResource(const char* name, bool flag);
  // Copies n bytes from the position and advances it by n. Returns the number of bytes
  // actually copied: fewer at the end of the data or when a chunk cannot be fetched; the
  // rest of the destination is zero-filled.
  uint32_t Read(void* dest, uint32_t n);
  // Forward only: a count of 0 or less changes nothing. Always 0.
  int Skip(int32_t count);
  // Position = base + offset; nothing is fetched or tested until the next read.
  void FSeek(uint32_t offset, uint32_t base);
  uint32_t FTell() const { return m_pos; }
  int32_t fileSize() const { return m_size; }
  void Release();
  void SetCacheSize(int) {}
  void FillCache() {}

  // Set by a read that copied less than it was asked for; stays set until cleared.
  bool HadShortRead() const { return m_shortRead; }
  void ClearShortRead() { m_shortRead = false; }

  bool IsChunked() const { return m_chunked != 0; }
  // 1-based number of the chunk in memory, -1 for none.
  int32_t HeldChunk() const { return m_heldChunk; }

  // Null members restore the host's resource loader.
  static void SetAssetSource(const AssetSource& source);
  static AssetSource GetAssetSource();
  // "package_general.bar_NNN.cnk" for chunk n (counted from 1).
  static void ChunkName(int n, char* out, unsigned size);

 private:
  bool FetchChunk(int n);
  void FreeData();

  int32_t m_size;
  uint32_t m_pos;
  uint8_t m_chunked;
  char* m_data;
  uint32_t m_dataLen;  // bytes the host actually delivered for the buffer
  int32_t m_heldChunk;
  uint32_t m_chunkOffset;
  uint8_t m_lastChunk;
  bool m_shortRead;
};

class LZMAFile {
 public:
  LZMAFile() : m_file(nullptr) {}
  // Closes the reader it still points to: detach a shared one first.
  ~LZMAFile();

  // A handle owning a new reader over the asset, or null.
  static LZMAFile* Open(const char* name);
  static void Close(LZMAFile*& file);
  // A new handle on the reader, rewound to 0.
  static LZMAFile* Attach(IFileReadI* file);

  int OpenAttached(IFileReadI* file) {
    m_file = file;
    return 1;
  }
  void CloseAttached() { m_file = nullptr; }

  // The number of bytes copied (see IFileReadI::Read); 0 without a reader.
  uint32_t read(void* dest, uint32_t n);
  int32_t readInt();
  int16_t readShort();
  int8_t readChar();
  float readFloat();
  int skip(int32_t count);
  void fseek(uint32_t offset, uint32_t base);
  uint32_t ftell() const;
  int32_t fileSize() const;

  bool shortRead() const { return m_file && m_file->HadShortRead(); }
  void clearShortRead() {
    if (m_file) m_file->ClearShortRead();
  }
  IFileReadI* GetFile() const { return m_file; }

 private:
  IFileReadI* m_file;
};

// Allocation callbacks for a stream decoder.
void* LZMAFile_malloc(void* context, unsigned count, unsigned size);
void LZMAFile_free(void* context, void* block);

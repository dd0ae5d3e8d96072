// Files of the application's data folder (profile, best results): a read takes the whole
// file (or only its head) after checking its size, and a save never leaves a half-written
// file behind. SaveWriter and SaveReader are the little-endian byte buffers the savers
// fill and the loaders parse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The C library calls behind the saves; tests swap them to count reads or fail a write.
struct SaveFileOps {
  FILE* (*open)(const char* path, const char* mode);
  size_t (*read)(void* dest, size_t size, size_t count, FILE* file);
  size_t (*write)(const void* src, size_t size, size_t count, FILE* file);
  int (*flush)(FILE* file);
  int (*sync)(FILE* file);
  int (*close)(FILE* file);
  int (*rename)(const char* from, const char* to);
  int (*remove)(const char* path);
  // Byte size of an open file, -1 when unknown.
  long (*size)(FILE* file);
  int (*seek)(FILE* file, long offset, int whence);
};

class SaveFile {
 public:
  // Bytes handed to one write call: a save is several checked writes.
  static constexpr size_t kWriteChunk = 4096;
  static constexpr const char* kTempSuffix = ".tmp";

  // "<data folder>/<name>"; false (and an empty string) when it does not fit.
  static bool Path(const char* name, char* out, size_t size);

  // Writes the bytes to "<path>.tmp", checking every write, the flush, the sync and the
  // close, then renames it over path. 0; -1 on any failure, logged, with the temporary
  // file removed and the file at path as it was. A temporary file a killed save left is
  // simply replaced.
  static int WriteAtomic(const char* path, const void* data, size_t size);

  // The file's size, with its bytes in out when that size is at most maxSize (a larger
  // file is not read and out stays empty); -1 when it cannot be opened, -2 when its size
  // is unknown or a read comes up short.
  static long ReadWhole(const char* path, std::vector<uint8_t>& out, size_t maxSize);

  // The file's size into *fileSize and its first n bytes into out, reading nothing past
  // them (a shorter file reads what it has). The number of bytes read, -1 when the file
  // cannot be opened.
  static long ReadHead(const char* path, void* out, size_t n, long* fileSize);

  // Null restores the C library.
  static void SetOps(const SaveFileOps* ops);
  static const SaveFileOps& Ops();
  static const SaveFileOps& LibraryOps();
};

// Growing little-endian buffer; Tell is the number of bytes written.
class SaveWriter {
 public:
  void U8(uint8_t v) { m_data.push_back(v); }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void Bytes(const void* src, size_t n);
  size_t Tell() const { return m_data.size(); }
  const std::vector<uint8_t>& Data() const { return m_data; }

 private:
  std::vector<uint8_t> m_data;
};

// Little-endian reader over bytes it does not own. Reading past the end gives zeros and
// sets the short flag, so a caller that checked the size never sees it.
class SaveReader {
 public:
  SaveReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t U8();
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  void Bytes(void* dest, size_t n);
  size_t Tell() const { return m_pos; }
  size_t Size() const { return m_size; }
  bool Short() const { return m_short; }

 private:
  bool Take(size_t n, uint8_t* out);

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_short = false;
};

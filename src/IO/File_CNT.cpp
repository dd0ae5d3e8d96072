/*
 * Turns a file position and a byte count into bytes in memory. Opening chooses between an asset
 * loaded whole and the chunked package, for which nothing is loaded until a read needs it. Seeking
 * and skipping only move the position, so missing data shows up in Read, which fills the gap with
 * zeros and raises the short-read flag. Buffers come from the shared g_source and are owned by the
 * reader. LZMAFile forwards to its reader and decodes the bytes into typed values.
 */
#include "IO/File_CNT.h"

#include <android/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Assert.h"
#include "app.h"
#include "IO/LittleEndian.h"

namespace {

// Shared by all readers: replacing it also changes where an already open package gets its next
// chunk.
AssetSource g_source = {GetNativeResourceLength, GetNativeResourceFull};

// Stops at the largest position instead of wrapping, so 0xfffffff0 plus 0x20 gives 0xffffffff and
// a position past the end cannot land back inside the file.
uint32_t SaturatingAdd(uint32_t a, uint64_t b) {
  uint64_t sum = a + b;
  return sum > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(sum);
}

// A little-endian value of n bytes from the handle; 0 where the data ended.
uint32_t ReadBytes(LZMAFile& f, uint32_t n) {
  // n must be at most 4. Bytes not read stay zero: FE FF read as two bytes gives 0xFFFE, and the
  // cast in readShort makes that -2.
  uint8_t b[4] = {0, 0, 0, 0};
  f.read(b, n);
  return LittleEndian::U32(b);
}

}  // namespace

void IFileReadI::SetAssetSource(const AssetSource& source) {
  g_source.length = source.length ? source.length : GetNativeResourceLength;
  g_source.fetch = source.fetch ? source.fetch : GetNativeResourceFull;
}

AssetSource IFileReadI::GetAssetSource() { return g_source; }

void IFileReadI::ChunkName(int n, char* out, unsigned size) {
  if (n < 10)
    snprintf(out, size, "%s00%d%s", kChunkPrefix, n, kChunkSuffix);
  else if (n < 100)
    snprintf(out, size, "%s0%d%s", kChunkPrefix, n, kChunkSuffix);
  else
    snprintf(out, size, "%s%d%s", kChunkPrefix, n, kChunkSuffix);
}

IFileReadI::IFileReadI()
    : m_size(0), m_pos(0), m_chunked(0), m_data(nullptr), m_dataLen(0), m_heldChunk(-1), m_chunkOffset(0),
      m_lastChunk(0), m_shortRead(false) {}

IFileReadI::~IFileReadI() { FreeData(); }

// The buffer comes from the source's fetch, so it is released with free(), not delete. Clearing
// the pointer lets Release and the destructor both run.
void IFileReadI::FreeData() {
  free(m_data);
  m_data = nullptr;
  m_dataLen = 0;
}

IFileReadI* IFileReadI::Open(const char* name, bool flag) {
  IFileReadI* file = new (std::nothrow) IFileReadI();
  if (!file) return nullptr;
  if (!file->OpenResource(name, flag)) {
    file->Release();
    delete file;
    return nullptr;
  }
  return file;
}

void IFileReadI::Close(IFileReadI*& file) {
  if (!file) return;
  file->Release();
  delete file;
  file = nullptr;
}

IFileReadI* IFileReadI::OpenResource(const char* name, bool) {
  m_heldChunk = -1;
  m_pos = 0;
  m_shortRead = false;
  FreeData();
  if (!name) return nullptr;
  // The prefix may stand anywhere in the name, so the name of any single chunk opens the whole
  // package at position 0. This succeeds even if no chunk can be fetched.
  if (strstr(name, kChunkPrefix)) {
    // Which chunk a read needs follows from the position alone.
    m_chunked = 1;
    m_size = kGeneralPackageSize;
    return this;
  }
  m_chunked = 0;
  m_size = 0;
  // The length serves only to tell whether the asset exists.
  if (g_source.length(name) <= 0) return nullptr;
  int delivered = 0;
  char* bytes = g_source.fetch(name, &delivered);
  if (!bytes || delivered <= 0) {
    free(bytes);
    __android_log_print(ANDROID_LOG_ERROR, "File_CNT", "asset %s could not be read", name);
    return nullptr;
  }
  // The bytes delivered are what there is to read, whatever length was announced.
  m_data = bytes;
  m_dataLen = static_cast<uint32_t>(delivered);
  m_size = delivered;
  return this;
}

void IFileReadI::Release() {
  FreeData();
  m_heldChunk = -1;
}

// The old chunk is freed before the new one is fetched, so two are never in memory together. After
// a failure none is held, and the next call tries again.
bool IFileReadI::FetchChunk(int n) {
  if (m_heldChunk == n) return m_data != nullptr;
  FreeData();
  m_heldChunk = -1;
  char name[64];
  ChunkName(n, name, sizeof name);
  int delivered = 0;
  char* bytes = g_source.fetch(name, &delivered);
  if (!bytes || delivered <= 0) {
    free(bytes);
    __android_log_print(ANDROID_LOG_ERROR, "File_CNT", "package chunk %s could not be read", name);
    return false;
  }
  m_data = bytes;
  // Bytes beyond 1 MiB are ignored, since those positions belong to the next chunk.
  m_dataLen = static_cast<uint32_t>(delivered) < kChunkSize ? static_cast<uint32_t>(delivered) : kChunkSize;
  m_heldChunk = n;
  return true;
}

// With size 100 and position 90, a read of 20 copies 10 bytes, zeroes the other 10, sets the short
// flag and leaves the position at 110. Later fields of a record thus keep their offsets.
uint32_t IFileReadI::Read(void* dest, uint32_t n) {
  const uint32_t p = m_pos;
  const uint32_t s = m_size > 0 ? static_cast<uint32_t>(m_size) : 0;
  GAME_ASSERT_AT(!(p > s || n > s - p), "Read", 478);
  uint8_t* out = static_cast<uint8_t*>(dest);
  // Only what lies inside the file can be copied.
  const uint32_t want = p >= s ? 0 : (n < s - p ? n : s - p);
  uint32_t copied = 0;

  if (!m_chunked) {
    if (m_data && p < m_dataLen) {
      uint32_t avail = m_dataLen - p;
      copied = want < avail ? want : avail;
      if (copied) memcpy(out, m_data + p, copied);
    }
  } else {
    const uint64_t end = static_cast<uint64_t>(p) + n;
    m_lastChunk = static_cast<uint8_t>((end >> 20) + 1);
    bool fetched = true;
    while (copied < want) {
      const uint32_t at = p + copied;
      // Chunks count from 1. Reading 4 bytes at 0x1FFFFE takes the last 2 of chunk 2, then the
      // first 2 of chunk 3.
      const int chunk = static_cast<int>(at >> 20) + 1;
      if (!FetchChunk(chunk)) {
        fetched = false;
        break;
      }
      m_chunkOffset = at & (kChunkSize - 1);
      // A chunk file shorter than 1 MiB ends the read at its own end.
      if (m_chunkOffset >= m_dataLen) break;
      uint32_t take = m_dataLen - m_chunkOffset;
      if (take > want - copied) take = want - copied;
      memcpy(out + copied, m_data + m_chunkOffset, take);
      copied += take;
    }
    // A read that ends on a chunk boundary (or reads nothing) still brings in the chunk
    // holding its end, as sequential reading needs it next.
    if (fetched && copied == n && end < s) {
      const int chunk = static_cast<int>(end >> 20) + 1;
      // The result is ignored: the requested bytes are already copied, so a failure here does not
      // make this read short.
      if (chunk != m_heldChunk) FetchChunk(chunk);
      m_chunkOffset = static_cast<uint32_t>(end) & (kChunkSize - 1);
    }
  }

  if (copied < n) {
    memset(out + copied, 0, n - copied);
    m_shortRead = true;
  }
  m_pos = SaturatingAdd(p, n);
  return copied;
}

int IFileReadI::Skip(int32_t count) {
  // A negative count cast to unsigned would become a huge step forward, hence the test.
  if (count > 0) m_pos = SaturatingAdd(m_pos, static_cast<uint32_t>(count));
  return 0;
}

// base is an absolute offset added to the other, not a whence code as in the C library: FSeek(4,
// 100) goes to 104.
void IFileReadI::FSeek(uint32_t offset, uint32_t base) { m_pos = SaturatingAdd(base, offset); }

// ---- LZMAFile

LZMAFile::~LZMAFile() { IFileReadI::Close(m_file); }

LZMAFile* LZMAFile::Open(const char* name) {
  LZMAFile* handle = new (std::nothrow) LZMAFile();
  if (!handle) return nullptr;
  handle->m_file = IFileReadI::Open(name, false);
  if (!handle->m_file) {
    delete handle;
    return nullptr;
  }
  return handle;
}

void LZMAFile::Close(LZMAFile*& file) {
  if (!file) return;
  delete file;
  file = nullptr;
}

// The position lives in the reader, so the rewind is seen by every handle on it. Deleting this
// handle closes the reader unless CloseAttached comes first.
LZMAFile* LZMAFile::Attach(IFileReadI* file) {
  LZMAFile* handle = new (std::nothrow) LZMAFile();
  if (!handle) return nullptr;
  handle->OpenAttached(file);
  if (file) file->FSeek(0, 0);
  return handle;
}

uint32_t LZMAFile::read(void* dest, uint32_t n) {
  if (!m_file) {
    // The destination is cleared even without a reader, so the typed reads give 0.
    if (dest && n) memset(dest, 0, n);
    return 0;
  }
  return m_file->Read(dest, n);
}

int32_t LZMAFile::readInt() { return static_cast<int32_t>(ReadBytes(*this, 4)); }

int16_t LZMAFile::readShort() { return static_cast<int16_t>(ReadBytes(*this, 2)); }

int8_t LZMAFile::readChar() { return static_cast<int8_t>(ReadBytes(*this, 1)); }

float LZMAFile::readFloat() {
  uint8_t b[4] = {0, 0, 0, 0};
  read(b, 4);
  return LittleEndian::F32(b);
}

int LZMAFile::skip(int32_t count) { return m_file ? m_file->Skip(count) : 0; }

void LZMAFile::fseek(uint32_t offset, uint32_t base) {
  if (m_file) m_file->FSeek(offset, base);
}

uint32_t LZMAFile::ftell() const { return m_file ? m_file->FTell() : 0; }

int32_t LZMAFile::fileSize() const { return m_file ? m_file->fileSize() : 0; }

void* LZMAFile_malloc(void*, unsigned count, unsigned size) {
  // Multiplied in 64 bits so that 65536 * 65536 is refused instead of wrapping to 0.
  uint64_t bytes = static_cast<uint64_t>(count) * size;
  if (bytes > 0xffffffffu) return nullptr;
  return new (std::nothrow) unsigned char[bytes];
}

// Pairs with the new[] of LZMAFile_malloc; blocks from malloc must not come here.
void LZMAFile_free(void*, void* block) {
  if (block) delete[] static_cast<unsigned char*>(block);
}

/*
 * Replaces a file by writing a complete new one beside it and renaming that into place, and loads
 * files into memory with their sizes checked. File access goes through a replaceable table of
 * calls. SaveWriter builds the kind of byte block WriteAtomic takes, and SaveReader parses bytes
 * already in memory, such as those from ReadWhole.
 */
#include "IO/SaveFile.h"

#include "IO/LittleEndian.h"

#include <android/log.h>
#include <platform/Platform.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTag = "SaveFile";

// fsync covers only what has left the stdio buffer, so the flush must come first.
int SyncFile(FILE* file) { return fsync(fileno(file)); }

long FileSize(FILE* file) {
  struct stat st;
  // Only a regular file has a size that can be relied on here; a folder or pipe counts as unknown.
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

const SaveFileOps kLibraryOps = {std::fopen, std::fread, std::fwrite, std::fflush, SyncFile,
                                 std::fclose, std::rename, std::remove, FileSize, std::fseek};
const SaveFileOps* g_ops = &kLibraryOps;

// Closes and removes the temporary file of a failed save; the old file stays whole.
int Abandon(FILE* file, const char* temp, const char* path, const char* what) {
  // Taken first, because closing and removing may overwrite errno.
  const int err = errno;
  const SaveFileOps& ops = SaveFile::Ops();
  if (file) ops.close(file);
  ops.remove(temp);
  __android_log_print(ANDROID_LOG_ERROR, kTag, "saving %s failed at the %s (%s); the old file is kept", path, what,
                      std::strerror(err));
  return -1;
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use.
void SaveFile::SetOps(const SaveFileOps* ops) { g_ops = ops ? ops : &kLibraryOps; }
const SaveFileOps& SaveFile::Ops() { return *g_ops; }
const SaveFileOps& SaveFile::LibraryOps() { return kLibraryOps; }

bool SaveFile::Path(const char* name, char* out, size_t size) {
  const int n = std::snprintf(out, size, "%s/%s", platform_GetDataDir(), name);
  // snprintf returns the length without the terminator, so a result equal to size is already one
  // byte too long.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size) out[0] = '\0';
    __android_log_print(ANDROID_LOG_ERROR, kTag, "path of %s does not fit", name);
    return false;
  }
  return true;
}

int SaveFile::WriteAtomic(const char* path, const void* data, size_t size) {
  char temp[512];
  const int n = std::snprintf(temp, sizeof temp, "%s%s", path, kTempSuffix);
  if (n < 0 || static_cast<size_t>(n) >= sizeof temp) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "path of %s does not fit", path);
    return -1;
  }
  const SaveFileOps& ops = Ops();
  // Keeps a call that fails without setting errno from being logged with an older reason.
  errno = 0;
  FILE* file = ops.open(temp, "wb");
  if (!file) return Abandon(nullptr, temp, path, "open");
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    // 10000 bytes go out as 4096, 4096 and 1808; a size of 0 writes nothing and saves an empty
    // file.
    const size_t part = size - done < kWriteChunk ? size - done : kWriteChunk;
    if (ops.write(bytes + done, 1, part, file) != part) return Abandon(file, temp, path, "write");
    done += part;
  }
  if (ops.flush(file) != 0) return Abandon(file, temp, path, "flush");
  // The data must reach storage before the rename, or a power loss could leave the new name on
  // incomplete contents.
  if (ops.sync(file) != 0) return Abandon(file, temp, path, "sync");
  const int closed = ops.close(file);
  // fclose ends the stream even when it fails, so Abandon gets null and does not close it twice.
  if (closed != 0) return Abandon(nullptr, temp, path, "close");
  if (ops.rename(temp, path) != 0) return Abandon(nullptr, temp, path, "rename");
  return 0;
}

long SaveFile::ReadWhole(const char* path, std::vector<uint8_t>& out, size_t maxSize) {
  out.clear();
  const SaveFileOps& ops = Ops();
  FILE* file = ops.open(path, "rb");
  if (!file) return -1;
  const long size = ops.size(file);
  // Tested before the resize, so an oversized file costs no memory.
  if (size < 0 || static_cast<unsigned long>(size) > maxSize) {
    ops.close(file);
    return size < 0 ? -2 : size;
  }
  out.resize(static_cast<size_t>(size));
  const size_t got = size ? ops.read(out.data(), 1, out.size(), file) : 0;
  ops.close(file);
  if (got != out.size()) {
    // A partial read is discarded, so no caller parses half a file.
    out.clear();
    return -2;
  }
  return size;
}

long SaveFile::ReadHead(const char* path, void* out, size_t n, long* fileSize) {
  const SaveFileOps& ops = Ops();
  *fileSize = -1;
  FILE* file = ops.open(path, "rb");
  if (!file) return -1;
  *fileSize = ops.size(file);
  // Reads even when the size is unknown; *fileSize is then -1 while the count is still valid.
  const size_t got = n ? ops.read(out, 1, n, file) : 0;
  ops.close(file);
  return static_cast<long>(got);
}

// ------------------------------------------------------------------ byte buffers

void SaveWriter::U16(uint16_t v) {
  uint8_t b[2];
  LittleEndian::PutU16(b, v);
  Bytes(b, 2);
}

void SaveWriter::U32(uint32_t v) {
  uint8_t b[4];
  LittleEndian::PutU32(b, v);
  Bytes(b, 4);
}

void SaveWriter::F32(float v) {
  uint8_t b[4];
  LittleEndian::PutF32(b, v);
  Bytes(b, 4);
}

void SaveWriter::Bytes(const void* src, size_t n) {
  const auto* p = static_cast<const uint8_t*>(src);
  // src must not point into this buffer, as growing it may move the bytes being copied.
  m_data.insert(m_data.end(), p, p + n);
}

// Past the end: zeros, and the short flag.
bool SaveReader::Take(size_t n, uint8_t* out) {
  // Subtracting avoids the overflow that m_pos + n could have. With 3 bytes left, a request for 4
  // gives four zeros and moves to the end, so the 3 bytes are lost and later values read as zero
  // too.
  if (m_size - m_pos < n || m_pos > m_size) {
    std::memset(out, 0, n);
    m_pos = m_size;
    m_short = true;
    return false;
  }
  std::memcpy(out, m_data + m_pos, n);
  m_pos += n;
  return true;
}

uint8_t SaveReader::U8() {
  // Needs no initial value: Take fills it on success and failure alike.
  uint8_t b;
  Take(1, &b);
  return b;
}

uint16_t SaveReader::U16() {
  uint8_t b[2];
  Take(2, b);
  return LittleEndian::U16(b);
}

uint32_t SaveReader::U32() {
  uint8_t b[4];
  Take(4, b);
  return LittleEndian::U32(b);
}

float SaveReader::F32() {
  uint8_t b[4];
  Take(4, b);
  return LittleEndian::F32(b);
}

// The outcome is visible only through Short().
void SaveReader::Bytes(void* dest, size_t n) { Take(n, static_cast<uint8_t*>(dest)); }

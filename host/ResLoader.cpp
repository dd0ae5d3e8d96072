/*
 * Turns asset names into real paths below the content folder and serves their size and bytes to
 * Java. Each request goes through Resolve, which checks the name as text first and then the path
 * with its links followed. No file is kept open and nothing is cached, so a changed asset is seen
 * by the next call.
 */
#include "ResLoader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "HostLog.h"
#include "JavaNames.h"
#include "JniEnvironment.h"

namespace host {

namespace {

// Absolute names and any ".." part could leave the content folder.
bool NameStaysInside(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    // Whole parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// Gives an empty string when the path does not exist or cannot be resolved. The buffer from
// realpath is allocated with malloc, so it is freed here after copying.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string r(real);
  free(real);
  return r;
}

}  // namespace

ResLoader::ResLoader(std::string contentDir) : m_dir(std::move(contentDir)) {
  while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
}

bool ResLoader::Resolve(const std::string& name, std::string* path) const {
  if (!NameStaysInside(name)) {
    ++m_refused;
    HostLog('W', "asset name refused: \"%s\"", name.c_str());
    return false;
  }
  // The root is resolved too, so a content folder that is itself reached through a link still
  // matches its files.
  std::string root = RealPath(m_dir);
  std::string real = RealPath(m_dir + "/" + name);
  // A missing file is an ordinary miss: it is neither logged nor added to the refused names.
  if (root.empty() || real.empty()) return false;
  // The slash belongs to the comparison: without it a root of /x/content would also accept
  // /x/content2/file.
  if (real.compare(0, root.size() + 1, root + "/") != 0) {
    ++m_refused;
    HostLog('W', "asset \"%s\" lies outside the content folder: refused", name.c_str());
    return false;
  }
  struct stat st;
  // Only regular files are assets; a folder name fails here.
  if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (path) *path = real;
  return true;
}

int ResLoader::Length(const std::string& name) const {
  std::string path;
  if (!Resolve(name, &path)) return -1;
  struct stat st;
  // Sizes go to Java as an int, so a larger file is treated as missing.
  if (stat(path.c_str(), &st) != 0 || st.st_size > INT_MAX) return -1;
  return static_cast<int>(st.st_size);
}

bool ResLoader::ReadRange(const std::string& name, int offset, int size, std::vector<uint8_t>* out) const {
  int length = Length(name);
  // The sum is made in 64 bits, since offset 2147483647 plus size 1 would overflow an int. For a
  // 10-byte asset, offset 8 with size 2 passes and size 3 fails.
  if (length < 0 || offset < 0 || size < 0 || static_cast<int64_t>(offset) + size > length) return false;
  std::string path;
  if (!Resolve(name, &path)) return false;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out->assign(static_cast<size_t>(size), 0);
  // A short read, as when the file shrank after its length was taken, counts as failure and leaves
  // the output empty.
  bool ok = fseek(f, offset, SEEK_SET) == 0 && fread(out->data(), 1, out->size(), f) == out->size();
  fclose(f);
  if (!ok) out->clear();
  return ok;
}

bool ResLoader::ReadAll(const std::string& name, std::vector<uint8_t>* out) const {
  int length = Length(name);
  return length >= 0 && ReadRange(name, 0, length, out);
}

// Failures reach Java as a length of -1 or a null array. An empty asset gives an empty array
// instead.
void ResLoader::Register(JniEnvironment& env) {
  env.AddStaticMethod(java::kResLoader, "getResourceLength", "(Ljava/lang/String;)I", [this](JavaCall& c) {
    std::string name;
    c.ReturnInt(c.String(0, &name) ? Length(name) : -1);
  });
  env.AddStaticMethod(java::kResLoader, "getResourceFull", "(Ljava/lang/String;)[B", [this](JavaCall& c) {
    std::string name;
    std::vector<uint8_t> bytes;
    if (c.String(0, &name) && ReadAll(name, &bytes))
      c.ReturnBytes(std::move(bytes));
    else
      c.ReturnNull();
  });
  env.AddStaticMethod(java::kResLoader, "getResourceBytes", "(Ljava/lang/String;II)[B", [this](JavaCall& c) {
    std::string name;
    std::vector<uint8_t> bytes;
    if (c.String(0, &name) && ReadRange(name, c.Int(1), c.Int(2), &bytes))
      c.ReturnBytes(std::move(bytes));
    else
      c.ReturnNull();
  });
}

}  // namespace host

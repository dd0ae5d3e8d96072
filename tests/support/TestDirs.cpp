/*
 * Makes each temporary folder with mkdtemp and lists it for an atexit handler to delete; the
 * output folder is never listed, so it outlives the run.
 */
#include "TestDirs.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kvtest {

namespace {
std::vector<std::string>& Created() {
  static std::vector<std::string> dirs;
  // Registered after dirs is constructed, so at exit the handler runs before the vector is
  // destroyed.
  static bool registered = [] {
    atexit([] {
      std::error_code ec;
      for (const auto& d : Created()) std::filesystem::remove_all(d, ec);
    });
    return true;
  }();
  (void)registered;
  return dirs;
}
}  // namespace

std::string MakeTempDir(const std::string& tag) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  std::string dir(buf.data());
  Created().push_back(dir);
  return dir;
}

std::string TestOutputDir() {
#ifdef KV_BINARY_DIR
  std::string dir = std::string(KV_BINARY_DIR) + "/test-output";
#else
  std::string dir = (std::filesystem::temp_directory_path() / "kv-test-output").string();
#endif
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace kvtest

/*
 * Holds the data folder's path, chosen from the environment unless a host sets one, and makes any
 * missing folders on every request. The returned pointer belongs to the stored string, so setting
 * another path can invalidate it.
 */
#include <platform/Platform.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
std::string g_dataDir;

// mkdir -p; failures are left for the first file write to report.
void MakeDirs(const std::string& path) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
  }
}

std::string DefaultDataDir() {
  const char* xdg = getenv("XDG_DATA_HOME");
  // A relative path is ignored, since it would depend on the working directory.
  if (xdg && *xdg == '/') return std::string(xdg) + "/kalvero5";
  const char* home = getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/kalvero5";
  return "/tmp/kalvero5";
}
}  // namespace

extern "C" const char* platform_GetDataDir(void) {
  if (g_dataDir.empty()) g_dataDir = DefaultDataDir();
  MakeDirs(g_dataDir);
  return g_dataDir.c_str();
}

extern "C" void platform_SetDataDir(const char* path) {
  g_dataDir = (path && *path) ? path : "";
  while (g_dataDir.size() > 1 && g_dataDir.back() == '/') g_dataDir.pop_back();
}

// kalvero_host: stands in for the phone's Java application. Loads the engine library,
// gives it a JNI environment and the host services, and plays headless or in a window.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "EngineApi.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "InputScript.h"

namespace {

std::string DefaultLibrary() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "libkalvero5.so";
  self[n] = '\0';
  std::string dir(self);
  dir.resize(dir.rfind('/'));
  return dir + "/../libkalvero5.so";
}

bool HaveDisplay() {
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // keep our lines in order with the engine's log
  host::HostOptions options;
  std::string error;
  if (!host::ParseHostOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "kalvero_host: %s\n%s", error.c_str(), host::HostUsage());
    return 2;
  }
  if (options.help) {
    fputs(host::HostUsage(), stdout);
    return 0;
  }
  std::vector<host::ScriptEvent> events;
  if (!options.script.empty() && !host::LoadInputScript(options.script, &events, &error)) {
    fprintf(stderr, "kalvero_host: %s\n", error.c_str());
    return 2;
  }
  if (options.library.empty()) options.library = DefaultLibrary();

  host::EngineApi api;
  void* handle = nullptr;
  if (!host::LoadEngine(options.library, &api, &handle, &error)) {
    fprintf(stderr, "kalvero_host: %s\n", error.c_str());
    return 2;
  }
  if (!options.data.empty()) {
    host::MakeDirs(options.data);
    api.setDataDir(options.data.c_str());
  }
  printf("kalvero_host: content %s, data %s\n", options.content.c_str(), api.getDataDir());

  int result = -1;
  bool window = options.mode == host::HostOptions::Mode::Window ||
                (options.mode == host::HostOptions::Mode::Auto && HaveDisplay());
  if (window) {
    result = host::RunWindow(options, api, events);
    if (result == -1 && options.mode == host::HostOptions::Mode::Auto)
      fprintf(stderr, "kalvero_host: no window; running headless\n");
    else if (result == -1)
      result = 3;
  }
  if (result == -1) result = host::RunHeadless(options, api, events);
  // The engine may hold exit-time destructors: the library stays loaded until the process ends.
  (void)handle;
  return result;
}

// kalvero_host: stands in for the phone's Java application. Loads the engine library,
// gives it a JNI environment and the host services, and plays headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineApi.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "InputScript.h"
#include "Preflight.h"

namespace {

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
    return host::kExitUsage;
  }
  if (options.help) {
    fputs(host::HostUsage(), stdout);
    return host::kExitOk;
  }
  std::vector<host::ScriptEvent> events;
  if (!options.script.empty() && !host::LoadInputScript(options.script, &events, &error)) {
    fprintf(stderr, "kalvero_host: %s\n", error.c_str());
    return host::kExitUsage;
  }
  bool window = options.mode == host::HostOptions::Mode::Window ||
                (options.mode == host::HostOptions::Mode::Auto && HaveDisplay());
  if (int code = host::CheckBeforeRun(options, window)) return code;
  if (options.library.empty()) options.library = host::HostFolder() + "/../libkalvero5.so";

  host::EngineApi api;
  void* handle = nullptr;
  if (!host::LoadEngine(options.library, &api, &handle, &error)) {
    fprintf(stderr, "kalvero_host: %s\n", error.c_str());
    return host::kExitUsage;
  }
  if (!options.data.empty()) api.setDataDir(options.data.c_str());
  if (int code = host::PrepareProfile(options.profile, api.getDataDir())) return code;
  printf("kalvero_host: content %s, data %s\n", options.content.c_str(), api.getDataDir());

  int result = -1;
  if (window) {
    result = host::RunWindow(options, api, events);
    if (result == -1 && options.mode == host::HostOptions::Mode::Auto)
      fprintf(stderr, "kalvero_host: no window; running headless\n");
    else if (result == -1)
      result = host::kExitNoDisplay;
  }
  if (result == -1) result = host::RunHeadless(options, api, events);
  // The engine may hold exit-time destructors: the library stays loaded until the process ends.
  (void)handle;
  return result;
}

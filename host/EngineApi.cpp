/*
 * Opens the engine library and fills a table of its function pointers, all or nothing. The table
 * is built locally and copied out only when complete, so a failed load leaves *api untouched and
 * *handle null.
 */
#include "EngineApi.h"

#include <dlfcn.h>

#include "JavaNames.h"

namespace host {

bool LoadEngine(const std::string& path, EngineApi* api, void** handle, std::string* error) {
  *handle = nullptr;
  // RTLD_NOW makes unresolved functions fail here and not at their first call.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  EngineApi found;
  std::string missing;
  // Collects each absent name and carries on, so one error lists them all.
  auto resolve = [&](const char* name) -> void* {
    void* sym = dlsym(lib, name);
    if (!sym) missing += missing.empty() ? name : std::string(", ") + name;
    return sym;
  };
#define KV_RESOLVE_ENTRY(field, cls, method, type) \
  found.field = reinterpret_cast<std::type_identity_t<type>>(resolve(KV_HOST_JNI_NAME(cls, method)));
  KV_ENGINE_ENTRIES(KV_RESOLVE_ENTRY)
#undef KV_RESOLVE_ENTRY
#define KV_RESOLVE_PLATFORM(field, name, type) found.field = reinterpret_cast<std::type_identity_t<type>>(resolve(#name));
  KV_PLATFORM_ENTRIES(KV_RESOLVE_PLATFORM)
#undef KV_RESOLVE_PLATFORM
  if (!missing.empty()) {
    *error = path + " does not export " + missing;
    dlclose(lib);
    return false;
  }
  *api = found;
  *handle = lib;
  return true;
}

void UnloadEngine(void* handle) {
  if (handle) dlclose(handle);
}

}  // namespace host

#include "Assert.h"

#include <android/log.h>
#include <cstdio>
#include <cstring>

namespace {
// __FILE__ is already relative to the source root (-fmacro-prefix-map); drop the extension.
void SourcePath(const char* file, char* out, size_t size) {
  snprintf(out, size, "%s", file ? file : "");
  char* dot = strrchr(out, '.');
  char* slash = strrchr(out, '/');
  if (dot && (!slash || dot > slash)) *dot = '\0';
}
}  // namespace

void AssertFailed(const char* file, const char* func, unsigned line) {
  char path[256];
  SourcePath(file, path, sizeof path);
  __android_log_print(ANDROID_LOG_ERROR, "ASSERT", "%s: %s: %u", path, func ? func : "", line);
}

void SoundAssertFailed(const char* expr, int line, const char* file) {
  char path[256];
  SourcePath(file, path, sizeof path);
  printf("assert %s failed(%d) %s ", expr ? expr : "", line, path);
  fflush(stdout);
}

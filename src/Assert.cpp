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

void GameAssertFailed(const char* func, unsigned line) { AssertFailed("src/Game", func, line); }

void SoundAssertFailed(const char* expr, int line, const char* file) {
  char path[256];
  SourcePath(file, path, sizeof path);
  printf("assert %s failed(%d) %s ", expr ? expr : "", line, path);
  fflush(stdout);
  // The same line through the log, so whoever counts the engine's assertions sees it too.
  __android_log_print(ANDROID_LOG_ERROR, "ASSERT", "assert %s failed(%d) %s", expr ? expr : "", line, path);
}

/*
 * Writes printf-style lines, flushing each one so that it is not lost in a later crash; the debug
 * file opens on first use and stays open.
 */
#include "SoundPrint.h"

#include <cstdarg>
#include <cstdio>

#include "IO/SaveFile.h"

namespace {
FILE* s_debugFile = nullptr;
}

void FS_Print(const char* format, ...) {
  if (!s_debugFile) {
    // Only the fixed name, inside the data folder.
    char path[512];
    if (!SaveFile::Path(kSoundDebugFile, path, sizeof path)) return;
    s_debugFile = fopen(path, "w");
    // The pointer stays null here, so the next call tries again.
    if (!s_debugFile) return;
  }
  va_list args;
  va_start(args, format);
  vfprintf(s_debugFile, format, args);
  va_end(args);
  fputc('\n', s_debugFile);
  fflush(s_debugFile);
}

void S_Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  putchar('\n');
  fflush(stdout);
}

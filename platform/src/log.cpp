/*
 * Passes log lines to stderr and to an optional sink. The formatting calls end in
 * __android_log_write, so the error count, the quiet switch and the sink work alike for every
 * line.
 */
#include <android/log.h>
#include <platform/Platform.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
platform_LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;
std::atomic<int> g_errorLines{0};
std::atomic<int> g_quiet{0};

char PriorityLetter(int prio) {
  switch (prio) {
    case ANDROID_LOG_VERBOSE: return 'V';
    case ANDROID_LOG_DEBUG: return 'D';
    case ANDROID_LOG_INFO: return 'I';
    case ANDROID_LOG_WARN: return 'W';
    case ANDROID_LOG_ERROR: return 'E';
    case ANDROID_LOG_FATAL: return 'F';
    default: return '?';
  }
}
}  // namespace

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
  if (!tag) tag = "";
  if (!text) text = "";
  // Counted before the quiet check, so silenced errors still show in the total.
  if (prio >= ANDROID_LOG_ERROR) g_errorLines.fetch_add(1);
  if (!g_quiet.load()) {
    // The length guards the look at the last character; a newline is added only where the text has
    // none, which avoids blank lines between entries.
    size_t n = strlen(text);
    // One fprintf per line keeps lines whole when several threads log.
    fprintf(stderr, "%c/%s: %s%s", PriorityLetter(prio), tag, text, (n && text[n - 1] == '\n') ? "" : "\n");
  }
  // The sink runs on the logging thread and gets the text as passed, without the added newline.
  if (g_sink) g_sink(prio, tag, text, g_sinkUser);
  return 1;
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
  char buf[1024];
  // Longer messages are cut to 1023 characters, as vsnprintf keeps the last byte for the
  // terminator.
  vsnprintf(buf, sizeof buf, fmt ? fmt : "", ap);
  return __android_log_write(prio, tag, buf);
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = __android_log_vprint(prio, tag, fmt, ap);
  va_end(ap);
  return r;
}

extern "C" void platform_SetLogSink(platform_LogSink sink, void* user) {
  g_sink = sink;
  g_sinkUser = user;
}
extern "C" int platform_ErrorLineCount(void) { return g_errorLines.load(); }
extern "C" void platform_ResetErrorLineCount(void) { g_errorLines.store(0); }
extern "C" void platform_SetLogQuiet(int quiet) { g_quiet.store(quiet); }

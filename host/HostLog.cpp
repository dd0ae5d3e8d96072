/*
 * Formats host messages to stderr; the two flags are atomic, so any thread may log.
 */
#include "HostLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace host {

namespace {
std::atomic<bool> g_quiet{false};
std::atomic<int> g_errors{0};
}  // namespace

void HostLog(char prio, const char* fmt, ...) {
  // Counted before the quiet test, which returns early.
  if (prio == 'E') g_errors.fetch_add(1);
  if (g_quiet.load()) return;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  // Cuts a message at 1023 characters.
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  fprintf(stderr, "%c/host: %s\n", prio, line);
}

void SetHostLogQuiet(bool quiet) { g_quiet.store(quiet); }
int HostErrorCount() { return g_errors.load(); }

}  // namespace host

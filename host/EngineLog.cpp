/*
 * Takes the engine's log lines through a C callback and sorts them into counts, first lines and
 * state lines. Sink turns the user pointer back into the object and Add does the sorting; a mutex
 * covers this state, as lines may come from several threads. The library must stay loaded for the
 * object's whole life, since the destructor calls into it.
 */
#include "EngineLog.h"

#include <cstring>

namespace host {

namespace {
constexpr int kErrorPriority = 6;  // ANDROID_LOG_ERROR
constexpr const char* kStateTag = "States";

// Trailing newlines go, so that a report stays on one line: tag "GL" and text "bad\n" give "E/GL:
// bad".
std::string LineOf(const char* tag, const char* text) {
  std::string line = std::string("E/") + tag + ": " + text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}
}  // namespace

EngineLog::EngineLog(const EngineApi& api) : m_api(api) {
  // The engine keeps this address, which is why the class cannot be copied.
  if (m_api.setLogSink) m_api.setLogSink(&EngineLog::Sink, this);
}

EngineLog::~EngineLog() {
  if (m_api.setLogSink) m_api.setLogSink(nullptr, nullptr);
}

void EngineLog::Sink(int prio, const char* tag, const char* text, void* self) {
  // Null strings become empty, because Add compares and copies them.
  static_cast<EngineLog*>(self)->Add(prio, tag ? tag : "", text ? text : "");
}

void EngineLog::Add(int prio, const char* tag, const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Comes before the priority test, so state lines are kept at any priority; one at error priority
  // is counted below as well.
  if (strcmp(tag, kStateTag) == 0) m_stateLines.emplace_back(text);
  if (prio < kErrorPriority) return;
  const bool assertion = strcmp(tag, "ASSERT") == 0;
  (assertion ? m_assertions : m_errors) += 1;
  std::string& first = assertion ? m_firstAssertion : m_firstError;
  // LineOf never returns an empty string, so empty means that no line was kept yet.
  if (first.empty()) first = LineOf(tag, text);
  if (m_marked && m_firstSinceMark.empty()) m_firstSinceMark = LineOf(tag, text);
}

int EngineLog::Errors() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_errors;
}

int EngineLog::Assertions() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_assertions;
}

std::string EngineLog::FirstSinceMark() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_firstSinceMark;
}

void EngineLog::Mark() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The counts and the overall first lines are not reset.
  m_marked = true;
  m_firstSinceMark.clear();
}

void EngineLog::PrintSummary(FILE* out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  fprintf(out, "kalvero_host: the engine logged %d error line%s and %d assertion%s\n", m_errors,
          m_errors == 1 ? "" : "s", m_assertions, m_assertions == 1 ? "" : "s");
  if (!m_firstError.empty()) fprintf(out, "kalvero_host: first error: %s\n", m_firstError.c_str());
  if (!m_firstAssertion.empty()) fprintf(out, "kalvero_host: first assertion: %s\n", m_firstAssertion.c_str());
}

std::vector<std::string> EngineLog::TakeStateLines() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> lines;
  lines.swap(m_stateLines);
  return lines;
}

long PeakMemoryKiB() {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  // Stays -1 when the file has no VmHWM line.
  long kib = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  fclose(f);
  return kib;
}

}  // namespace host

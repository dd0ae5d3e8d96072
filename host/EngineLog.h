// What the engine logged during a run, as the host reports it: error and assertion lines
// counted from the engine's log, the first of each kept, and a mark to tell what one step
// (the start-up) logged. Installed as the library's log sink while alive.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "EngineApi.h"

namespace host {

class EngineLog {
 public:
  explicit EngineLog(const EngineApi& api);
  ~EngineLog();
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;

  int Errors() const;      // error-priority lines other than assertions
  int Assertions() const;  // lines of the "ASSERT" tag
  // The first error or assertion line since Mark(), or empty when there was none.
  std::string FirstSinceMark() const;
  void Mark();
  // One line for the end of a run: the counts and the first line of each kind.
  void PrintSummary(FILE* out) const;
  // The engine's state-change lines ("state N", tag "States") since the last call.
  std::vector<std::string> TakeStateLines();

 private:
  static void Sink(int prio, const char* tag, const char* text, void* self);
  void Add(int prio, const char* tag, const char* text);

  EngineApi m_api;
  mutable std::mutex m_mutex;  // the engine may log from the host's UI thread too
  int m_errors = 0;
  int m_assertions = 0;
  std::string m_firstError;
  std::string m_firstAssertion;
  std::string m_firstSinceMark;
  bool m_marked = false;
  std::vector<std::string> m_stateLines;
};

// The process's peak resident memory in KiB (VmHWM), or -1 when it cannot be read.
long PeakMemoryKiB();

}  // namespace host

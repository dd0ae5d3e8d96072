// The host's two run loops over one Session: headless (EGL pbuffer, virtual clock) and a
// window (SDL2, real clock). Both deliver the input script and save the asked screenshots.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "EngineLog.h"
#include "HostOptions.h"
#include "InputScript.h"

namespace host {

class Session;

// What both loops do around each render call.
class FrameDriver {
 public:
  // Listens to the engine's log from here on: make it just before the session starts.
  FrameDriver(const HostOptions& options, std::vector<ScriptEvent> events, const EngineApi& api);
  // After Session::Start: false, with the cause printed, when the game's start-up logged an
  // error (it failed, or a package could not be bound and only the storage error would show).
  bool StartupSucceeded(const std::string& contentDir);
  // The run's last lines: the process's peak memory beside the most the engine's own
  // allocator held after a frame, and what the engine logged.
  void PrintSummary() const;
  // Delivers the script's events of this frame.
  void BeforeRender(Session& session, int frame);
  // Saves the frame when it was asked for.
  void AfterRender(int frame, int width, int height);
  bool SaveShot(const std::string& name, int width, int height);
  int EventsLeft() const { return static_cast<int>(m_events.size() - m_next); }
  int ShotsSaved() const { return m_saved; }
  const std::string& OutDir() const { return m_out; }

 private:
  std::vector<ScriptEvent> m_events;
  size_t m_next = 0;
  std::set<int> m_shots;
  std::string m_out;
  int m_saved = 0;
  int m_memoryEvery = 0;
  int64_t (*m_engineLiveBytes)() = nullptr;
  int64_t m_enginePeakBytes = 0;
  EngineLog m_log;
};

// 0 on a completed run; other values name the failure (printed on stderr).
int RunHeadless(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events);
// Returns -1 without running when no window can be opened (the caller may go headless).
int RunWindow(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events);

// PVRTC is used when the context offers it, unless the options say.
int UsePVRT(const HostOptions& options);
bool MakeDirs(const std::string& path);
// The folder of the host's executable ("." when unknown).
std::string HostFolder();
// How the user builds the demo content (the builder beside the host when it is there).
std::string ContentBuilderCommand();

}  // namespace host

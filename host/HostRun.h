// The host's two run loops over one Session: headless (EGL pbuffer, virtual clock) and a
// window (SDL2, real clock). Both deliver the input script and save the asked screenshots.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "HostOptions.h"
#include "InputScript.h"

namespace host {

class Session;

// What both loops do around each render call.
class FrameDriver {
 public:
  FrameDriver(const HostOptions& options, std::vector<ScriptEvent> events);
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
};

// 0 on a completed run; other values name the failure (printed on stderr).
int RunHeadless(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events);
// Returns -1 without running when no window can be opened (the caller may go headless).
int RunWindow(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events);

// PVRTC is used when the context offers it, unless the options say.
int UsePVRT(const HostOptions& options);
bool MakeDirs(const std::string& path);

}  // namespace host

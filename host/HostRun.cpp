#include "HostRun.h"

#include <GLES/gl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "HeadlessGL.h"
#include "HostLog.h"
#include "Screenshot.h"
#include "Session.h"
#include "WavFile.h"

namespace host {

namespace {
// Headless runs start the virtual clock at a fixed time so that two runs match.
constexpr int64_t kVirtualClockStart = 1000000000000LL;
}  // namespace

bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

int UsePVRT(const HostOptions& options) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  HostLog('I', "GL context: %s", version ? version : "(none)");
  if (options.usePVRT >= 0) return options.usePVRT;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return ext && strstr(ext, "GL_IMG_texture_compression_pvrtc") ? 1 : 0;
}

FrameDriver::FrameDriver(const HostOptions& options, std::vector<ScriptEvent> events)
    : m_events(std::move(events)), m_shots(options.shots), m_out(options.out) {}

void FrameDriver::BeforeRender(Session& session, int frame) {
  while (m_next < m_events.size() && m_events[m_next].frame <= frame) session.Deliver(m_events[m_next++]);
}

bool FrameDriver::SaveShot(const std::string& name, int width, int height) {
  if (!MakeDirs(m_out)) {
    HostLog('E', "cannot make the screenshot folder %s", m_out.c_str());
    return false;
  }
  std::string path = m_out + "/" + name + ".png";
  if (!SaveScreenshot(path, width, height)) {
    HostLog('E', "cannot write %s", path.c_str());
    return false;
  }
  ++m_saved;
  return true;
}

void FrameDriver::AfterRender(int frame, int width, int height) {
  if (!m_shots.count(frame)) return;
  char name[32];
  snprintf(name, sizeof name, "frame_%05d", frame);
  SaveShot(name, width, height);
}

int RunHeadless(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events) {
  SessionConfig config;
  HeadlessGL gl;
  if (!gl.Create(config.width, config.height)) {
    fprintf(stderr, "kalvero_host: no headless GLES 1.1 context: %s\n", gl.Error());
    return 3;
  }
  config.language = options.language;
  config.usePVRT = UsePVRT(options);
  const int frames = options.frames < 0 ? 300 : options.frames;
  api.setVirtualClock(options.frameMs, kVirtualClockStart);

  FrameDriver driver(options, events);
  int completed = 0;
  {
    Session session(api, options.content);
    session.SetContextRecreator([&] { return gl.Create(config.width, config.height); });
    session.Start(config);
    session.Media().Mixer().SetRecording(!options.audio.empty());
    for (int frame = 0; frame < frames; ++frame) {
      driver.BeforeRender(session, frame);
      session.Render();
      session.Media().Mixer().Advance(options.frameMs);
      driver.AfterRender(frame, config.width, config.height);
      api.advanceFrameClock();
      completed = frame + 1;
      if (session.App().ExitRequested()) break;
    }
    session.Destroy();
    if (!options.audio.empty() && !WriteWavFile(options.audio, AudioMixer::kRate, 2, session.Media().Mixer().Recorded()))
      HostLog('E', "cannot write the mixed audio to %s", options.audio.c_str());
  }
  if (driver.EventsLeft() > 0)
    HostLog('W', "%d script events come after the last frame and were not delivered", driver.EventsLeft());
  printf("kalvero_host: %d frames headless; %d screenshots in %s\n", completed, driver.ShotsSaved(),
         driver.OutDir().c_str());
  return 0;
}

}  // namespace host

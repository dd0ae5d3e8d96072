/*
 * Runs the engine without a window and holds the work done around each render call. RunHeadless
 * creates the GL context, sets the virtual clock, starts a Session and steps it frame by frame,
 * while a FrameDriver delivers script events before a frame and gathers state lines, memory
 * figures and screenshots after it. The clock, the mixer and the frame counter move in fixed
 * steps, so the machine's speed does not decide what a frame sees. The driver is built before the
 * session starts, because its log has to cover the start-up.
 */
#include "HostRun.h"

#include <GLES/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HeadlessGL.h"
#include "HostLog.h"
#include "Preflight.h"
#include "Screenshot.h"
#include "Session.h"
#include "WavFile.h"

namespace host {

namespace {
// Headless runs start the virtual clock at a fixed time so that two runs match.
constexpr int64_t kVirtualClockStart = 1000000000000LL;
}  // namespace

// Creates each parent in turn: "a/b" makes "a", then "a/b". The scan starts at 1 so that the
// leading slash of an absolute path is not taken for an empty folder name. An empty path makes
// nothing and returns true.
bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// Needs a current GL context, since both strings are asked from it. A missing extension string
// counts as no PVRTC.
int UsePVRT(const HostOptions& options) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  HostLog('I', "GL context: %s", version ? version : "(none)");
  if (options.usePVRT >= 0) return options.usePVRT;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return ext && strstr(ext, "GL_IMG_texture_compression_pvrtc") ? 1 : 0;
}

std::string HostFolder() {
  char self[PATH_MAX];
  // readlink writes no terminator, so one byte of the buffer is kept back for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = '\0';
  std::string dir(self);
  dir.resize(dir.rfind('/'));
  return dir;
}

std::string ContentBuilderCommand() {
  std::string build = HostFolder() + "/..";
  char real[PATH_MAX];
  // Tidies the ".." away for the printed command; if the path cannot be resolved, the unresolved
  // form still works.
  if (realpath(build.c_str(), real)) build = real;
  std::string builder = build + "/tools/kvcontent";
  // The bare name leaves the search to the shell's PATH.
  return access(builder.c_str(), X_OK) == 0 ? builder : "kvcontent";
}

FrameDriver::FrameDriver(const HostOptions& options, std::vector<ScriptEvent> events, const EngineApi& api)
    : m_events(std::move(events)), m_shots(options.shots), m_out(options.out), m_memoryEvery(options.memoryEvery),
      m_engineLiveBytes(api.engineLiveBytes), m_log(api) {
  m_log.Mark();
}

bool FrameDriver::StartupSucceeded(const std::string& contentDir) {
  std::string cause = m_log.FirstSinceMark();
  // Moves the mark on, so the start-up's messages are not found again by a later FirstSinceMark.
  m_log.Mark();
  if (cause.empty()) return true;
  fprintf(stderr,
          "kalvero_host: the game's start-up failed: %s\n"
          "kalvero_host: is %s the game's content? The demo content is built with:\n  %s demo '%s'\n",
          cause.c_str(), contentDir.c_str(), ContentBuilderCommand().c_str(), contentDir.c_str());
  return false;
}

void FrameDriver::PrintSummary() const {
  long peak = PeakMemoryKiB();
  // Both figures round to the nearest MiB: 1536 KiB gives (1536 + 512) / 1024 = 2, while 1535 KiB
  // gives 1. The engine log's summary below is printed even when the peak is unknown.
  if (peak >= 0)
    printf("kalvero_host: peak memory %ld MiB, the engine's own at most %ld MiB\n", (peak + 512) / 1024,
           static_cast<long>((m_enginePeakBytes + (1 << 19)) >> 20));
  m_log.PrintSummary(stdout);
}

// Relies on the events being sorted by frame, as the script parser leaves them: m_next only moves
// forward, and the loop stops at the first event of a later frame.
void FrameDriver::BeforeRender(Session& session, int frame) {
  const size_t first = m_next;
  while (m_next < m_events.size() && m_events[m_next].frame <= frame) session.Deliver(m_events[m_next++]);
  // The host's threads make the script's calls before this frame, so a run stays the same.
  if (m_next != first) session.SyncHostThreads();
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
  // Which screen the player is on from this frame.
  for (const std::string& line : m_log.TakeStateLines()) HostLog('I', "frame %d: %s", frame, line.c_str());
  const int64_t engineBytes = m_engineLiveBytes ? m_engineLiveBytes() : 0;
  if (engineBytes > m_enginePeakBytes) m_enginePeakBytes = engineBytes;
  // Counts frames from 1 here: with memoryEvery at 100, the first line comes after frame index 99
  // and reads "frame 100".
  if (m_memoryEvery > 0 && (frame + 1) % m_memoryEvery == 0)
    printf("kalvero_host: frame %d: peak memory %ld KiB, the engine's own %ld KiB\n", frame + 1, PeakMemoryKiB(),
           static_cast<long>(engineBytes >> 10));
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
    return kExitNoDisplay;
  }
  config.language = options.language;
  config.usePVRT = UsePVRT(options);
  const int frames = options.frames < 0 ? 300 : options.frames;
  // Set before the session exists, so that start-up already runs on the virtual clock.
  api.setVirtualClock(options.frameMs, kVirtualClockStart);

  FrameDriver driver(options, events, api);
  int completed = 0;
  {
    // The inner block ends the session's life before those of the driver and the GL context, which
    // are declared outside it.
    Session session(api, options.content);
    session.SetContextRecreator([&] { return gl.Create(config.width, config.height); });
    session.Start(config);
    if (!driver.StartupSucceeded(options.content)) {
      session.Destroy();
      driver.PrintSummary();
      return kExitStartup;
    }
    session.Media().Mixer().SetRecording(!options.audio.empty());
    if (options.uiThread) session.StartHostThreads();
    for (int frame = 0; frame < frames; ++frame) {
      driver.BeforeRender(session, frame);
      session.Render();
      // The mixer advances by the clock's own step, keeping sound and picture together: 300 frames
      // of 33 ms make 9.9 seconds of audio.
      session.Media().Mixer().Advance(options.frameMs);
      driver.AfterRender(frame, config.width, config.height);
      gl.EndFrame();
      api.advanceFrameClock();
      // Updated before the exit check, so a frame in which the game asks to quit is still counted.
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
  driver.PrintSummary();
  return kExitOk;
}

}  // namespace host

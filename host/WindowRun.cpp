// Window mode: an SDL2 window with a GLES 1.1 context on the real clock.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AudioOut.h"
#include "FramePacer.h"
#include "HostLog.h"
#include "HostRun.h"
#include "KeyMap.h"
#include "Preflight.h"
#include "Session.h"

namespace host {

namespace {

// The phone held level in landscape; the left and right arrows roll it by this angle.
constexpr float kGravity = 9.81f;
constexpr float kArrowTilt = 0.5f;  // radians

// SDL drivers that show nothing: a window on them would spin with no one to see it.
bool ShowsNothing(const char* driver) {
  return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0 ||
                    strcmp(driver, "evdev") == 0);
}

// Names the display for the error message; a set Wayland display wins over DISPLAY, and an unset
// DISPLAY prints as empty.
std::string DisplayName() {
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  if (wl && *wl) return std::string("WAYLAND_DISPLAY=") + wl;
  return std::string("DISPLAY=") + (x ? x : "");
}

// Without a runtime folder, probing Wayland prints a warning on every run; with no Wayland
// display named there is nothing to probe.
void QuietVideoProbe() {
  // An empty WAYLAND_DISPLAY counts as unset, and a driver chosen through SDL_VIDEODRIVER is left
  // alone.
  const char* wl = getenv("WAYLAND_DISPLAY");
  if (!getenv("SDL_VIDEODRIVER") && !(wl && *wl)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// Owns the SDL video subsystem, the window and its GL context. Open may stop at any step; the
// members record how far it got, and the destructor releases just that much in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool video = false;
  std::string error;

  bool Open(int width, int height) {
    // The driver is picked when the video subsystem starts, so both hints come before it.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    QuietVideoProbe();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = SDL_GetError(), false;
    video = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (ShowsNothing(driver)) return error = std::string("SDL offers only its '") + driver + "' driver", false;
    // The attributes apply to windows and contexts created afterwards, so they precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("Kalvero 5", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return error = SDL_GetError(), false;
    if (!NewContext()) return error = SDL_GetError(), false;
    return true;
  }

  // The display's refresh rate, 0 when it gives none.
  int RefreshRate() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  // Also serves as the session's context recreator. The old context goes first; if creation then
  // fails, context is null and the destructor does not delete it again. The swap interval is set
  // anew for the new context.
  bool NewContext() {
    if (context) SDL_GL_DeleteContext(context);
    context = SDL_GL_CreateContext(window);
    if (!context) return false;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    return true;
  }

  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL's own connections (D-Bus) go only with its last subsystem.
    if (video && SDL_WasInit(0) == 0) SDL_Quit();
  }
};

// Splits gravity between y and z by the roll: 0 gives (0, 0, 9.81), 1 turns by 0.5 radians, about
// 29 degrees, and gives roughly (0, 4.70, 8.61).
void SendTilt(Session& session, int roll) {
  float angle = kArrowTilt * static_cast<float>(roll);
  session.Accelerometer(0.0f, kGravity * sinf(angle), kGravity * cosf(angle));
}

}  // namespace

// Returns -1 when no window could be opened, on which main falls back to headless play or reports
// a missing display. Otherwise the result is an exit code: kExitStartup when start-up failed,
// kExitOk after the loop.
int RunWindow(const HostOptions& options, const EngineApi& api, const std::vector<ScriptEvent>& events) {
  SessionConfig config;
  // Declared before the session, so it is destroyed after it and the window outlives the session.
  Window win;
  if (!win.Open(config.width, config.height)) {
    fprintf(stderr, "kalvero_host: no display reachable at %s (%s); unset it, or give --headless, to play headless\n",
            DisplayName().c_str(), win.error.c_str());
    return -1;
  }
  config.language = options.language;
  config.usePVRT = UsePVRT(options);
  api.setVirtualClock(0, 0);  // the real clock
  FramePacer pacer(win.RefreshRate());
  printf("kalvero_host: window %dx%d on %s, %d frames a second\n", config.width, config.height,
         SDL_GetCurrentVideoDriver(), pacer.Rate());

  FrameDriver driver(options, events, api);
  Session session(api, options.content);
  session.SetContextRecreator([&] { return win.NewContext(); });
  // Minimising comes back as SDL_WINDOWEVENT_MINIMIZED, which pauses the session in the loop
  // below.
  session.App().SetBackgroundHandler([&] { SDL_MinimizeWindow(win.window); });
  session.Start(config);
  // A failed start leaves before the audio output and the host threads exist, so Destroy is all
  // there is to undo.
  if (!driver.StartupSucceeded(options.content)) {
    session.Destroy();
    driver.PrintSummary();
    return kExitStartup;
  }
  SdlAudioOut audio;
  // The mixer comes from the session's media player, so the output is closed at the end while the
  // session object still exists.
  audio.Open(session.Media().Mixer());
  // As on the phone: input and lifecycle from a UI thread, frames on this one.
  session.StartHostThreads();

  bool mouseDown = false;
  bool left = false, right = false;
  bool quit = false;
  int frame = 0;
  int shot = 0;
  while (!quit && (options.frames <= 0 || frame < options.frames)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        // Setting quit does not cut the pass short: the current frame is still rendered and
        // counted.
        case SDL_QUIT: quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // The left button acts as pointer 0. Without mouseDown, hovering would reach the
            // engine as drags, and so would a release whose press it never got.
            mouseDown = true;
            session.TouchPressed(e.button.x, e.button.y, 0);
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown) session.TouchMoved(e.motion.x, e.motion.y, 0);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            session.TouchReleased(e.button.x, e.button.y, 0);
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          bool down = e.type == SDL_KEYDOWN;
          // Holding a key down is one press to the engine, so SDL's repeats stop here.
          if (e.key.repeat) break;
          SDL_Keycode key = e.key.keysym.sym;
          if (key == SDLK_F12 && down) {
            char name[32];
            snprintf(name, sizeof name, "window_%03d", shot++);
            if (driver.SaveShot(name, config.width, config.height))
              printf("kalvero_host: screenshot %s/%s.png\n", driver.OutDir().c_str(), name);
            break;
          }
          // Escape is the phone's back key, so quitting has its own.
          if (key == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
            if (down) quit = true;
            break;
          }
          int code = AndroidKeyForSdl(key);
          if (code) down ? session.KeyDown(code) : session.KeyUp(code);
          // The arrows also tilt, on release as well as on press: right alone gives 1, left alone
          // -1, and both or neither 0, which levels the phone.
          if (key == SDLK_LEFT || key == SDLK_RIGHT) {
            (key == SDLK_LEFT ? left : right) = down;
            SendTilt(session, (right ? 1 : 0) - (left ? 1 : 0));
          }
          break;
        }
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: session.Unfocus(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: session.Focus(); break;
            case SDL_WINDOWEVENT_MINIMIZED: session.Pause(); break;
            case SDL_WINDOWEVENT_RESTORED: session.Resume(); break;
            case SDL_WINDOWEVENT_CLOSE: quit = true; break;
            default: break;
          }
          break;
        default: break;
      }
    }
    driver.BeforeRender(session, frame);
    session.Render();
    // Work on the finished frame comes before the swap, after which the back buffer's contents are
    // undefined.
    driver.AfterRender(frame, config.width, config.height);
    SDL_GL_SwapWindow(win.window);
    pacer.Wait();
    ++frame;
    if (session.App().ExitRequested()) quit = true;
  }
  session.Destroy();
  audio.Close();
  printf("kalvero_host: %d frames in a window; %d screenshots in %s\n", frame, driver.ShotsSaved(),
         driver.OutDir().c_str());
  driver.PrintSummary();
  return kExitOk;
}

}  // namespace host

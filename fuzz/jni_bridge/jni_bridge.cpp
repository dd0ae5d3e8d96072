// The JNI entry points driven through the desktop host's JNI environment in fuzzed order
// with fuzzed arguments: touches of any pointer index, key codes, sensor values, pause,
// focus, resume, renders, a re-created surface and music ends, before and after start-up,
// ending with destroy. The environment stops the process on any JNI misuse.
#include <platform/Platform.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Session.h"
#include "app.h"
#include "content/ByteWriter.h"
#include "jni/StaticEngine.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 48;
constexpr int kMaxRenders = 6;

enum Op : uint8_t {
  kRender, kTouchDown, kTouchMove, kTouchUp, kKeyDown, kKeyUp, kAccelerometer, kOrientation, kPause, kResume,
  kFocus, kUnfocus, kCanInterrupt, kSurface, kMusicEnd, kStart, kOpCount
};

// The bridge's process state, and the touch state, as the library is loaded.
void ResetBridge() {
  kvtest::ResetBridge();
  kvtest::EngineGlobals::ResetTouches();
}

// A content folder with what start-up needs, made once by the content writers.
const std::string& ContentDir() {
  static const std::string dir = [] {
    char path[] = "/tmp/kvfuzz-jni-XXXXXX";
    const char* made = mkdtemp(path);
    std::string folder = made ? made : "/tmp";
    content::ByteWriter shaders;
    shaders.i32(0);
    content::WriteFile(folder + "/shaderSettings.bar", shaders.data());
    // Saves go beside it, not into the user's data folder.
    content::MakeDirs(folder + "/data");
    platform_SetDataDir((folder + "/data").c_str());
    return folder;
  }();
  return dir;
}

// Sensor values: ordinary readings, and now and then anything a float can hold.
float Sensor(kvfuzz::Input& in) {
  if (in.U8() % 8) return static_cast<float>(static_cast<int16_t>(in.U16())) / 1000.0f;
  const uint32_t bits = in.U32();
  float v;
  memcpy(&v, &bits, 4);
  return v;
}

int Coordinate(kvfuzz::Input& in) {
  return in.U8() % 8 ? in.Range(-16, 900) : in.I32();
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureContext()) return 0;
  // The Game makes and deletes its own drawing device.
  Lib3D* outer = g_pLib3D;
  g_pLib3D = nullptr;
  ResetBridge();
  platform_SetVirtualClock(1, 1000);

  host::SessionConfig config;
  config.width = in.Bool() ? in.Range(1, 2048) : 854;
  config.height = in.Bool() ? in.Range(1, 2048) : 480;
  config.language = in.Range(-1, 8);
  config.keyboard = in.Range(0, 2);
  config.usePVRT = in.Range(0, 1);
  {
    host::Session session(kvtest::StaticEngineApi(), ContentDir());
    bool started = false;
    // Most runs start first; some send entries before start-up.
    if (in.U8() % 4) {
      session.Start(config);
      started = true;
    }
    int renders = 0;
    for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
      const uint8_t op = in.U8() % kOpCount;
      switch (op) {
        case kRender:
          if (renders++ < kMaxRenders) session.Render();
          platform_AdvanceClockBy(in.Range(0, 100));
          break;
        case kTouchDown:
        case kTouchMove:
        case kTouchUp: {
          const int x = Coordinate(in);
          const int y = Coordinate(in);
          const int pointer = in.Range(-2, 4);
          if (op == kTouchDown) session.TouchPressed(x, y, pointer);
          if (op == kTouchMove) session.TouchMoved(x, y, pointer);
          if (op == kTouchUp) session.TouchReleased(x, y, pointer);
          break;
        }
        case kKeyDown: session.KeyDown(in.U8() % 4 ? in.Range(0, 300) : in.I32()); break;
        case kKeyUp: session.KeyUp(in.U8() % 4 ? in.Range(0, 300) : in.I32()); break;
        case kAccelerometer: {
          const float x = Sensor(in), y = Sensor(in), z = Sensor(in);
          session.Accelerometer(x, y, z);
          break;
        }
        case kOrientation: {
          const float x = Sensor(in), y = Sensor(in), z = Sensor(in);
          session.Orientation(x, y, z);
          break;
        }
        case kPause: session.Pause(); break;
        case kResume: session.Resume(); break;
        case kFocus: session.Focus(); break;
        case kUnfocus: session.Unfocus(); break;
        case kCanInterrupt: {
          const int answer = session.CanInterrupt();
          if (answer != 0 && answer != 1) Fail("nativeCanInterrupt answered %d", answer);
          break;
        }
        case kSurface:
          if (started) session.SurfaceRecreated();
          break;
        case kMusicEnd: session.Media().EndTrack(in.Range(-2, 200)); break;
        case kStart:
          if (!started) {
            session.Start(config);
            started = true;
          }
          break;
      }
    }
    if (session.CanInterrupt() != 1) Fail("a frame is still marked as running");
    session.Destroy();
  }
  appDeinit();
  delete g_pLib3D;
  g_pLib3D = outer;
  ResetBridge();
  platform_SetVirtualClock(0, 0);
  kvfuzz::ClearGLErrors();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Start, a frame, a tap, the back key, a tilt, pause and resume, more frames.
  out.push_back({"startup_tap_back_pause",
                 kvfuzz::MakeInput({}, {0, 0, 0, 0, 0, 1, kRender, 0, kTouchDown, 1, 100, 1, 100, 0, kRender, 0,
                                        kTouchUp, 1, 100, 1, 100, 0, kKeyDown, 1, 4, kKeyUp, 1, 4, kAccelerometer,
                                        1, 0x10, 0x00, 1, 0x20, 0x00, 1, 0xf0, 0xff, kPause, kRender, 0, kResume,
                                        kRender, 0, kRender, 0, kFocus, kUnfocus, kCanInterrupt})});
  // Two pointers at once, one out of range; a re-created surface; a music end.
  out.push_back({"pointers_surface_music",
                 kvfuzz::MakeInput({}, {0, 0, 1, 1, 1, 1, kTouchDown, 1, 10, 1, 10, 1, kTouchDown, 1, 20, 1, 20, 2,
                                        kTouchMove, 1, 30, 1, 30, 3, kTouchUp, 1, 10, 1, 10, 1, kSurface, kRender, 0,
                                        kMusicEnd, 5, kOrientation, 0, 0, 0, 0x80, 0x7f, 1, 1, 0, 1, 1, 0})});
  // Entries before start-up, then start-up.
  out.push_back({"entries_before_start",
                 kvfuzz::MakeInput({}, {0, 0, 0, 0, 0, 0, 0, kRender, 0, kTouchDown, 1, 5, 1, 5, 0, kPause, kKeyDown,
                                        1, 82, kStart, kRender, 0, kResume, kRender, 0})});
}

KV_FUZZ_TARGET("jni_bridge", FuzzOne, Seeds);

}  // namespace

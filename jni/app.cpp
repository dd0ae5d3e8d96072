#include "app.h"

#include <GLES/gl.h>
#include <android/log.h>
#include <mutex>
#include <new>

#include "Assert.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Sound/SoundManager.h"

#define LOG_TAG "kalvero5"
#define LOGW(...) __android_log_print(ANDROID_LOG_WARN, LOG_TAG, __VA_ARGS__)
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

std::atomic<int> mbUsePVRT{1};
std::atomic<int> gAppAlive{0};
std::atomic<int> mAppPaused{0};
std::atomic<int> mbOGLLostContext{0};
std::atomic<int> m_timerForResume{0};
std::atomic<int> mTimeCallbackFinished{1};
std::atomic<float> mAccelerometerX{0.0f}, mAccelerometerY{0.0f}, mAccelerometerZ{0.0f};
std::atomic<float> mOrientationX{0.0f}, mOrientationY{0.0f}, mOrientationZ{0.0f};
int mTouchID[2] = {0, 0};

Game* g_pMainGameClass = nullptr;


namespace {

// Entries that reach the Game do nothing without one (before start-up, after a failed
// start-up, after destroy).
bool HaveGame(const char* entry) {
  if (g_pMainGameClass) return true;
  LOGW("%s: no game; ignored", entry);
  return false;
}

// Held by a render call across its frame and by the key and pause entries, which reach the
// state stack and the profile: from the host's UI thread they then run between frames.
std::mutex& FrameLock() {
  static std::mutex lock;
  return lock;
}

// Held while the Game is made current or deleted and by the media thread's music-end
// report, which must never reach a Game being torn down.
std::mutex& GameLifeLock() {
  static std::mutex lock;
  return lock;
}

bool TouchPointerValid(int pointer) { return pointer >= 0 && pointer <= 1; }

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

int GameInit(int width, int height, int language) {
  static char deviceName[] = "Droid";
  // Through the library's own operator new (zero-filled; null when the hook has no memory).
  appSetGame(new (std::nothrow) Game(deviceName, width, height, 0, language));
  if (!g_pMainGameClass) {
    LOGE("start-up: no Game");
    return 0;
  }
  int r = g_pMainGameClass->InitAppData(nullptr);
  if (r < 0) {
    LOGE("start-up: InitAppData failed (%d)", r);
    return 0;
  }
  InitGL();
  if (!g_pLib3D) {
    LOGE("start-up: no drawing device");
    return 0;
  }
  r = g_pLib3D->Init3D();
  if (r < 0) {
    LOGE("start-up: Init3D failed (%d)", r);
    return 0;
  }
  r = g_pLib3D->Init3DShaders();
  if (r < 0) {
    LOGE("start-up: Init3DShaders failed (%d)", r);
    return 0;
  }
  g_pMainGameClass->m_stringManager = new (std::nothrow) StringManager();
  if (!g_pMainGameClass->m_stringManager) {
    LOGE("start-up: no string manager");
    return 0;
  }
  g_pMainGameClass->StartGame();
  return 1;
}

void appInit(int width, int height, int language) {
  if (!GameInit(width, height, language)) appDeinit();
  mAccelerometerX = 0.0f;
  mAccelerometerY = 0.0f;
  mAccelerometerZ = 0.0f;
}

void appRender() {
  if (mAppPaused) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (!gAppAlive || mAppPaused) return;
  int resumeIn = m_timerForResume.load();
  if (resumeIn > 0) {
    m_timerForResume = resumeIn - 1;
    if (resumeIn == 1) {
      InitGL();
      // InitGL set state behind the drawing device's back: its cache must not be trusted.
      if (g_pLib3D) g_pLib3D->InvaliadateRenderState();
      GameResume();
    }
    return;
  }
  if (!g_pMainGameClass) return;
  std::lock_guard<std::mutex> frame(FrameLock());
  mTimeCallbackFinished = 0;
  g_pMainGameClass->TimerCallback();
  mTimeCallbackFinished = 1;
}

void appPause(int pausing) {
  if (!HaveGame(__func__)) return;
  if (pausing) {
    std::lock_guard<std::mutex> frame(FrameLock());
    GamePause();
  } else {
    m_timerForResume = 1;
  }
}

void appSetGame(Game* game) {
  std::lock_guard<std::mutex> life(GameLifeLock());
  g_pMainGameClass = game;
}

void appDeinit() {
  // The report sees the Game whole or not at all.
  std::lock_guard<std::mutex> life(GameLifeLock());
  delete g_pMainGameClass;
  g_pMainGameClass = nullptr;
}

void appRecoverOGLContext() { mbOGLLostContext = 0; }

void InitGL() {
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  glHint(GL_GENERATE_MIPMAP_HINT, GL_FASTEST);
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

int importGLInit() { return 1; }
void importGLDeinit() {}

// ---- touches, keys, music end --------------------------------------------------------------

// A pointer outside the two slots has no identity token: the event is dropped.
void notifyTouchPress(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT_AT(TouchPointerValid(pointer), "notifyTouchPress", 156);
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(0, x, y, &mTouchID[pointer]);
}

void notifyTouchMoved(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT_AT(TouchPointerValid(pointer), "notifyTouchMoved", 146);
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(2, x, y, &mTouchID[pointer]);
}

void notifyTouchReleased(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT_AT(TouchPointerValid(pointer), "notifyTouchReleased", 165);
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(1, x, y, &mTouchID[pointer]);
}

void notifyKeyPressed(int keyCode) {
  if (!HaveGame(__func__)) return;
  std::lock_guard<std::mutex> frame(FrameLock());
  g_pMainGameClass->InputKeyBoard(keyCode, false);
}

void notifyKeyReleased(int keyCode) {
  if (!HaveGame(__func__)) return;
  std::lock_guard<std::mutex> frame(FrameLock());
  g_pMainGameClass->InputKeyBoard(keyCode, true);
}

// The media player's thread: the report waits for the next frame, which carries it out.
void setStopOnMusic(int soundId) {
  std::lock_guard<std::mutex> life(GameLifeLock());
  if (!HaveGame(__func__)) return;
  g_pMainGameClass->ReportMusicEnd(soundId);
}


/*
 * Runs the application from start-up to teardown and advances it one frame per TimerCallback over
 * the state stack. Racing states move in fixed 40 ms logic steps paid for with measured real time,
 * while other states update once a frame. Keys and a resume mostly leave flags or queued actions
 * behind, and a later frame carries them out. Since a state can be deleted by its own calls, the
 * frame registers it with Watch and tests it again before going on. InitAppData must succeed
 * before StartGame pushes the first state, and the destructor runs FreeAppData itself.
 */
#include "Game.h"

#include <cstring>
#include <new>

#include "Assert.h"
#include "CFG.h"
#include "CGameSettings.h"
#include "CProperty.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "GameStates/CKeyQueue.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GS_Error.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "GameStates/RectEntry.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_CheatMenu.h"
#include "Menu/GS_MainMenu.h"
#include "Packages/GamePackageMgr.h"
#include "PointsSystem/PointSystem.h"
#include "Random.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

int OS_SCREEN_W = 854;
int OS_SCREEN_H = 480;
int res_x = 854;
int MENU_MONEY_Y = 480 - 10;

// Each number is an index into m_cheatAreas plus one: 1 is the top right corner, 2 the lower left
// edge and 3 the lower right edge.
const int g_pActivateCheats[6] = {1, 3, 2, 2, 3, 1};
int g_nCrtCheatIndex = 0;

int64_t Game::s_texture_size = 0;

namespace {
constexpr int kKeyBack = 4;
constexpr int kKeyMenu = 82;
constexpr unsigned kPadBack = 0x200000;
}  // namespace

// The height argument is ignored: the layout keeps its 480 rows and takes just its width from the
// host.
Game::Game(char* deviceName, int width, int /*height*/, int /*hasKeyboard*/, int language) : m_language(language) {
  OS_SCREEN_W = res_x = width;
  SetDeviceTypeString(deviceName);
  // This table has no initialiser in the class, so its entries would be indeterminate without the
  // loop.
  for (short& v : m_aiTiming) v = -1;
  std::memcpy(m_cheatSequence, g_pActivateCheats, sizeof(m_cheatSequence));
  // Both corners inclusive, in layout pixels.
  m_cheatAreas[0] = new (std::nothrow) RectEntry(1, width - 150, 0, width, 100);
  // With a width of 854, areas 1 and 3 span x 704 to 854 and this one spans 0 to 150. A failed
  // allocation leaves a null that UpdateCheatKeys skips.
  m_cheatAreas[1] = new (std::nothrow) RectEntry(2, 0, 280, 150, 380);
  m_cheatAreas[2] = new (std::nothrow) RectEntry(3, width - 150, 280, width, 380);
  CMath::g_mathObject = &m_math;
  m_math.Init();
  m_gameTime = m_frameStartTime = GetCurrentTimeMiliseconds();
}

Game::~Game() {
  // CleanLoadedCar is virtual, but a call made during destruction reaches Game's own version and
  // not an override.
  FreeAppData();
  CProperty::ReleaseMemory();
  m_math.Cleanup();
  // Cleared only while it still points at this object, so another Game that has installed its own
  // math object keeps it.
  if (CMath::g_mathObject == &m_math) CMath::g_mathObject = nullptr;
  delete[] m_scenes;
  delete[] m_mapOffsets;
  delete[] m_cars;
  delete[] m_policeCars;
  delete[] m_trafficCars;
  m_scenes = nullptr;
  m_mapOffsets = nullptr;
  m_cars = nullptr;
  m_policeCars = nullptr;
  m_trafficCars = nullptr;
}

// A failure returns at once with its own code and leaves what was already created for FreeAppData
// to delete.
int Game::InitAppData(char*) {
  m_bigBuffer.Init();
  setRand(static_cast<unsigned>(GetCurrentTimeMiliseconds()));
  setRandInGame(static_cast<unsigned>(GetCurrentTimeMiliseconds()));
  CFG::Parse();

  if (!g_pLib3D) {
    g_pLib3D = new (std::nothrow) Lib3D;
    if (!g_pLib3D) return -1;
  }
  g_pTexLib = new (std::nothrow) TexturesLibrary;
  if (!g_pTexLib) return -2;
  g_pObjLib = new (std::nothrow) ObjectsLibrary;
  if (!g_pObjLib) return -3;
  // Allocated as an array of one, so it has to be released with delete[], as FreeAppData does.
  g_pTrailManager = new (std::nothrow) CTrailManager[1];
  if (!g_pTrailManager) return -7;

  m_padManager = GamePadManager::GetInstance();
  if (m_padManager) m_padManager->Init();

  m_errorState = new (std::nothrow) GS_Error;
  if (m_errorState) m_errorState->SetGame(this);

  m_isRecording = 0;
  m_isReplay = 0;
  m_recorder.Init(30000, false, nullptr);

  int code = 0;
  UpdatePhoneOrientation(GetOrientation(), &code);
  m_startOrientation = code;
  m_startTime = GetCurrentTimeMiliseconds();
  SetOrientation(code);

  Sprite::InitFrCharMaps();
  CSingleton<SpriteManager>::GetInstance();
  // The registrar goes in before Init, so a package registered during Init can already reach the
  // configuration tables.
  CSingleton<GamePackageMgr>::GetInstance()->SetRegistrar(GamePackageMgr::REG_CONFIG, &Game::RegisterPackageConfig);
  CSingleton<GamePackageMgr>::GetInstance()->Init();
  m_visualOption = 2;
  return 0;
}

int Game::StartGame() {
  // Called once; anything already stacked goes rather than leaks.
  ClearStateStack(false);
  GS_BVLogo* logo = new (std::nothrow) GS_BVLogo;
  if (logo) logo->SetGame(this);
  PushState(logo);
  return 0;
}

// Deleting null does nothing, so the deletes here also suit a start-up that stopped half way.
// Pointers are nulled as they go because later code tests them, and array counts return to 0 with
// their arrays.
void Game::FreeAppData() {
  delete m_soundManager;
  m_soundManager = nullptr;
  for (RectEntry*& area : m_cheatAreas) {
    delete area;
    area = nullptr;
  }
  CleanLoadedCar();
  // The tuning labels a garage screen left loaded go with the garage.
  delete m_tuningButtons;
  m_tuningButtons = nullptr;
  CarSounds::Clean();
  m_bigBuffer.Clean();
  // The states go while the scene, the object and texture libraries and the drawing device still
  // exist, so their clean-up can still use them.
  ClearStateStack(true);
  delete m_errorState;
  m_errorState = nullptr;
  delete m_scene;
  m_scene = nullptr;
  delete[] m_unlockTreeA;
  m_unlockTreeA = nullptr;
  m_unlockTreeACount = 0;
  delete[] m_unlockTreeB;
  m_unlockTreeB = nullptr;
  m_unlockTreeBCount = 0;
  delete g_pObjLib;
  g_pObjLib = nullptr;
  delete[] g_pTrailManager;
  g_pTrailManager = nullptr;
  delete g_pTexLib;
  g_pTexLib = nullptr;
  delete g_pLib3D;
  g_pLib3D = nullptr;
  delete m_padManager;
  m_padManager = nullptr;
  delete m_stringManager;
  m_stringManager = nullptr;
  delete m_pointSystem;
  m_pointSystem = nullptr;
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  CSingleton<SpriteManager>::GetInstance()->FreeAllData();
}

// ------------------------------------------------------------------ the frame

void Game::TimerCallback() {
  // Reports stored by the media player's thread are carried out here, ahead of the empty-stack
  // test, so they do not wait for a state.
  RunMusicEnds();
  if (m_stateTop < 0) return;

  if (mErrorOnSDCard) {
    // At most one storage-error screen: its own loading may raise the flag again.
    if (!m_storageErrorState) {
      GS_SDError* screen = new (std::nothrow) GS_SDError;
      if (screen) screen->SetGame(this);
      PushState(screen);
      // Remembered only if the push really put the screen on top; while this is set, another
      // storage error adds no second screen.
      if (screen && CurrentState() == screen) m_storageErrorState = screen;
    }
    // Cleared after the push, so a flag raised again by the screen's own loading is dropped as
    // well.
    mErrorOnSDCard = 0;
  }

  if (m_soundManager) m_soundManager->update();

  if (m_resumed) {
    m_resumed = 0;
    gxGameState* top = CurrentState();
    if (top && top->isKindOf(STATE_INGAME_MENU)) {
      if (GS_MainMenu* menu = dynamic_cast<GS_MainMenu*>(top)) {
        menu->ResetSelection();
        if (menu->GetMenuState() == 2) {
          menu->SetMenuState(1);
          menu->m_blinkFrames = 0;
        }
      }
    }
    if (m_soundManager) {
      if (m_crtMusic != -1) m_musicRecreate = 1;
      ResumeAudio(false, 1);
    }
  }

  // Counted with the slow-motion counter the previous frame left.
  if (!(m_slowMotionDivisor > 0 && SlowMotionSkipUpdate())) ++m_frameCount;

  m_frameStartTime = GetCurrentTimeMiliseconds();
  m_frameStartGameTime = m_gameTime;

  // The countdown drops by one per frame, and MusicMayResume is asked only on the frame it reaches
  // 0. From 3, that is the third frame; a refusal there is not retried.
  if (m_musicResumeCountdown > 0 && --m_musicResumeCountdown == 0 && MusicMayResume()) ResumeMusic();

  if (m_padManager) m_padManager->Update();
  CTouchScreen::ProcessMouseEventQueue();

  // A code stored through SetOrientation therefore lasts only until the next frame that gets this
  // far.
  m_orientation = 1;
  if (m_stateTop >= 0) {
    gxGameState* state = CurrentState();

    // Delayed actions, newest first, to the state on top when delivery began. The queue is
    // taken whole first: actions queued meanwhile wait for the next frame.
    DelayedAction taken[kMaxDelayedActions];
    int count = 0;
    {
      // The lock covers just the copy. The mutex is not recursive, so holding it through DoAction
      // would deadlock as soon as an action queued another one.
      std::lock_guard<std::mutex> hold(m_actionLock);
      count = m_delayedActionCount;
      std::memcpy(taken, m_delayedActions, sizeof(DelayedAction) * static_cast<size_t>(count));
      m_delayedActionCount = 0;
    }
    Watch(state);
    for (int i = count - 1; i >= 0; --i) {
      state->DoAction(taken[i].action, taken[i].value);
      // Once the state is deleted or covered, the remaining taken actions are dropped, not handed
      // to its successor.
      if (!WatchedOnTop()) break;
    }
    // Read again because an action may have replaced the state or emptied the stack.
    state = CurrentState();

    if (state) {
      UpdateSlowMotion();
      const bool racing = state->isKindOf(STATE_RUN) != 0;
      if (racing && m_scene) m_scene->UpdateLogicalFPS();

      // A last time of -1 means the race clock must start afresh, as at first use and after a
      // pause request. One whole step is owed from the outset, so the first frame simulates at
      // once.
      if (racing && m_raceTimerLast == -1) {
        m_raceTimerBase = GetCurrentTimeMiliseconds();
        m_raceTimerLast = GetCurrentTimeMiliseconds();
        m_raceOwedTime = kStepMs;
        m_raceSimTime = 0;
      }

      Watch(state);
      if (SlowMotionSkipUpdate()) {
        if (racing) {
          // Integer division: a divisor of 3 adds 13 ms per frame instead of 40.
          m_gameTime += kStepMs / m_slowMotionDivisor;
          InitFrame();
          state->UpdateSlowMotion();
          // Each call may delete the state, so the next one is made only if it is still alive.
          if (WatchedAlive()) state->updateReplay(true);
          if (WatchedAlive()) state->SavePositionConstFPS();
        } else {
          // States outside a race are not slowed: they update on skipped frames too.
          state->Update();
        }
      } else if (racing) {
        bool endFrame = false;
        RunRaceSteps(state, endFrame);
        if (endFrame) return;  // another state took over: no drawing, no frame end
      } else {
        state->Update();
      }

      StartRender();
      // A state deleted or covered during its update is not drawn; its successor waits for the
      // next frame.
      if (WatchedOnTop()) {
        if (g_pLib3D) g_pLib3D->BeginRendering();
        state->Render();
        if (g_pLib3D) g_pLib3D->EndRendering();
      }
      EndRender();
      if (m_musicVolumePending) {
        DoPlayMusic();
        m_musicVolumePending = 0;
      }
    }
  }
  FrameEnd();
}

// Turns the real time since the last call into whole 40 ms steps and keeps the rest for later.
// With 15 ms owed and 70 ms elapsed, 85 are owed: two steps run and 5 ms carry over. endFrame is
// set when the state was deleted, or covered without a pause request.
void Game::RunRaceSteps(gxGameState* state, bool& endFrame) {
  const int now = GetCurrentTimeMiliseconds();
  const int delta = now - m_raceTimerLast;
  m_raceTimerLast = now;
  // A stall is not caught up, and slow motion does not count real time.
  if (delta > kMaxOwedGapMs || m_slowMotionDivisor > 0)
    m_raceTimerBase += delta;
  else
    m_raceOwedTime += delta;
  // Where the gap was added to the base above, this keeps its previous value, so a stall leaves no
  // jump. A gap of exactly 800 ms still counts in full, as 20 steps.
  m_raceTargetTime = m_raceTimerLast - m_raceTimerBase;

  // TimerCallback gets here in slow motion only when the counter is at 0, and then one full step
  // runs whatever the real time was. Owed time is left alone.
  if (m_slowMotionDivisor > 0) {
    m_gameTime += kStepMs / m_slowMotionDivisor;
    ++m_stepCount;
    if (!LogicStep(state)) {
      endFrame = true;
      return;
    }
  } else {
    while (m_raceOwedTime >= kStepMs) {
      m_gameTime += kStepMs;
      const bool alive = LogicStep(state);
      m_raceOwedTime -= kStepMs;
      m_raceSimTime += kStepMs;
      ++m_stepCount;
      // Tested before the on-top check, so a state that is merely covered still finishes its
      // frame. The -1 restarts the race clock later, which discards the remaining debt and keeps
      // the paused time out of the simulation.
      if (m_pauseRequest) {
        m_raceTimerLast = -1;
        if (!alive) {
          endFrame = true;
          return;
        }
        break;
      }
      if (!alive || !WatchedOnTop()) {
        endFrame = true;
        return;
      }
    }
  }

  if (m_slowMotionDivisor > 0 || (m_scene && m_scene->m_camera && m_scene->m_camera->m_animating)) {
    if (m_scene) m_scene->UpdateCamera(true);
    if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  } else {
    // The state is alive on every path to this point, so it is called unchecked; the call itself
    // may delete it, hence the test below.
    state->UpdateCarsConstFPS();
  }
  if (WatchedAlive()) state->ResetSlowMotion();
}

// Runs one complete simulation step and tells whether the state survived it, not whether it is
// still on top. The caller must have passed the state to Watch first, because the checks between
// the calls rely on that.
bool Game::LogicStep(gxGameState* state) {
  InitFrame();
  state->updateReplay(false);
  if (!WatchedAlive()) return false;
  state->Update();
  // A state pushed over this one leaves it alive: its step is still completed.
  if (!WatchedAlive()) return false;
  state->updateReplay(true);
  if (!WatchedAlive()) return false;
  state->SavePositionConstFPS();
  return WatchedAlive();
}

void Game::FrameEnd() {
  const int now = GetCurrentTimeMiliseconds();
  // Two frame ends in the same millisecond give 0 instead of a division by zero. The unsigned
  // division also yields 0 if the clock steps back; a 40 ms frame gives 25.
  m_fps = (now == m_lastFrameEnd) ? 0 : static_cast<int>(1000u / static_cast<unsigned>(now - m_lastFrameEnd));
  m_lastFrameEnd = now;
  CSingleton<CKeyQueue>::GetInstance()->UpdateKeys();
  UpdateCheatKeys();
  if (m_tapFrames > 0) --m_tapFrames;
  LogStateChange();
}

void Game::InitFrame() {
  // The recorder gets no new frame until the start countdown is over, nor without a scene.
  if (m_scene && m_scene->m_startCountdown <= 0) m_recorder.InitFrame();
}

void Game::UpdateSlowMotion() {
  // With a divisor of 3 the counter runs 3, 2, 1, 0, 3 and so on. Frames with a positive counter
  // are skipped, so one full update follows every three skipped ones.
  if (m_slowMotionDivisor > 0) m_slowMotionCounter = (m_slowMotionCounter <= 0) ? m_slowMotionDivisor : m_slowMotionCounter - 1;
}

// Share of the slow-motion cycle already covered, for the skipped frames. With a divisor of 3,
// counters 3, 2 and 1 give one third, two thirds and 1; a counter of 0, the full update, gives 0.
float Game::GetSlowMotionFramePerc() const {
  if (m_slowMotionCounter == 0 || m_slowMotionDivisor == 0) return 0.0f;
  return static_cast<float>(m_slowMotionDivisor - m_slowMotionCounter + 1) / static_cast<float>(m_slowMotionDivisor);
}

void Game::EndSlowMotion() {
  m_slowMotionStarted = 0;
  m_slowMotionDivisor = 0;
  m_slowMotionCounter = 0;
}

// ------------------------------------------------------------------ pause, resume, leaving

void Game::Resume() {
  // After a lost drawing context, a resume manager already on top is popped first, so repeated
  // resumes do not pile them up. A trailer is popped or replaced by the main menu's loading, and
  // the new manager then goes above whatever is left.
  if (mbOGLLostContext) {
    gxGameState* top = CurrentState();
    if (top && top->isKindOf(STATE_RESUME_MANAGER)) {
      PopState(true);
    } else if (top && top->isKindOf(STATE_TRAILER_MOVIE)) {
      if (g_nCrtMovie)
        PopState(true);
      else
        ChangeState(new (std::nothrow) GS_LoadMainMenu(true));
    }
    PushState(new (std::nothrow) GS_ResumeManager);
  } else {
    // Only noted here: the next TimerCallback resets the pause menu and resumes the audio.
    m_resumed = 1;
    if (m_soundManager) m_soundManager->loadNeededSounds();
    gxGameState* top = CurrentState();
    if (top && top->isKindOf(STATE_RUN) && !RaceEnded()) m_pauseRequest = 1;
  }
  if (m_soundManager) m_soundManager->Resume();
}

// Ends a playback before starting a requested one, then replaces the whole stack with a single new
// state. A state that calls this must not count on still existing afterwards.
void Game::quitToMainMenu(bool restartRace, bool startReplay, bool stopSounds) {
  EndReplay();
  if (startReplay) StartReplay();
  if (m_scene) m_scene->MuteEngineSound(m_muteEngineFlag);
  if (stopSounds && m_soundManager) m_soundManager->stopAllSounds();
  std::memset(m_raceFinishFlags, 0, sizeof(m_raceFinishFlags));
  if (restartRace) {
    ReloadGame();
    ClearStateStack(true);
    PushState(new (std::nothrow) GS_Run(true));
  } else {
    ClearStateStack(true);
    PushState(new (std::nothrow) GS_LoadMainMenu(false));
  }
}

bool Game::RaceEnded() const { return m_scene && m_scene->m_raceOver != 0; }

bool Game::IntroPlaying() const { return m_scene && m_scene->m_cutscene && m_scene->m_cutscene->IsPlaying(); }

// ------------------------------------------------------------------ keys and actions

unsigned Game::GetKeyMask(int keyCode) {
  switch (keyCode) {
    case 19: case 33: return 8;
    case 20: case 52: return 4;
    case 21: case 47: return 1;
    case 22: case 34: return 2;
    case 23: case 32: return 0x4000;
    case 31: return 0x400;
    case 62: return 0x800;
    case kKeyBack: return kPadBack;
    default: return 0;
  }
}

// Back is handled on its release, so the pad gets both halves of a press in one go.
void Game::PadBackKey() {
  GamePad* pad = m_padManager ? m_padManager->GetGamePad(0) : nullptr;
  if (!pad) return;
  pad->KeyboardKeyPressed(kPadBack);
  pad->KeyboardKeyReleased(kPadBack);
}

// The pad sees keys only in control mode 2, but the menu and back keys act on release in every
// mode. Once a race is over, the menu key does nothing in the running state while back goes to the
// pad.
void Game::InputKeyBoard(int keyCode, bool released) {
  const unsigned bit = GetKeyMask(keyCode);
  if (CSingleton<CGameSettings>::GetInstance()->GetControlMode() == 2) {
    GamePad* pad = m_padManager ? m_padManager->GetGamePad(0) : nullptr;
    if (!released) {
      if (pad) pad->KeyboardKeyPressed(bit);
      return;
    }
    if (pad) pad->KeyboardKeyReleased(bit);
  } else if (!released) {
    return;
  }

  gxGameState* top = CurrentState();
  if (keyCode == kKeyMenu) {
    if (!top) return;
    if (top->isKindOf(STATE_RUN)) {
      if (!RaceEnded() && !IntroPlaying()) m_pauseRequest = 1;
    } else if (top->isKindOf(STATE_INGAME_MENU)) {
      // Queued, not called directly, so the menu receives it from the frame loop.
      PushDelayedAction(0, 0);
    }
  } else if (keyCode == kKeyBack) {
    if (!top) {
      PadBackKey();
    } else if (top->isKindOf(STATE_RUN) && !RaceEnded()) {
      // During the intro the key is swallowed: neither a pause nor a pad press follows.
      if (!IntroPlaying()) m_pauseRequest = 1;
    } else if (top->isKindOf(STATE_END_RACE)) {
      quitToMainMenu(false, false, true);
    } else {
      PadBackKey();
    }
  }
}

void Game::PushDelayedAction(int action, int value) {
  std::lock_guard<std::mutex> hold(m_actionLock);
  // When 50 actions are waiting, a further one is dropped silently.
  if (m_delayedActionCount >= kMaxDelayedActions) return;
  m_delayedActions[m_delayedActionCount++] = DelayedAction{action, value};
}

bool Game::SetCheatSequence(const int* areas, int count) {
  if (count == 0) {
    m_cheatSequenceLength = 0;
    g_nCrtCheatIndex = 0;
    return true;
  }
  // The length must be exactly six because the copy below always moves the whole array. Checking
  // everything first leaves the old sequence intact on a refusal.
  if (!areas || count != kCheatSequenceLength) return false;
  for (int i = 0; i < count; ++i)
    if (areas[i] < 1 || areas[i] > 3) return false;
  std::memcpy(m_cheatSequence, areas, sizeof(m_cheatSequence));
  m_cheatSequenceLength = count;
  g_nCrtCheatIndex = 0;
  return true;
}

// Counts a tap on the first frame of a single touch inside an area. The hold counter returns to 0
// only when the touch leaves all areas or the touch count is not one, so sliding straight from one
// area into another adds no tap.
void Game::UpdateCheatKeys() {
  if (m_stateTop < 0) return;
  const MouseItem& touch = CTouchScreen::s_mouseItems[0];
  int area = 0;
  for (int i = 0; i < 3 && !area; ++i)
    if (m_cheatAreas[i] && m_cheatAreas[i]->Contains(static_cast<float>(touch.x), static_cast<float>(touch.y))) area = i + 1;
  if (!area) {
    m_cheatHoldFrames = 0;
    return;
  }
  if (CTouchScreen::s_mouseCount != 1) {
    m_cheatHoldFrames = 0;
    return;
  }
  // A held touch counts once.
  if (m_cheatHoldFrames == 0 && m_cheatSequenceLength > 0) {
    if (g_nCrtCheatIndex < 0 || g_nCrtCheatIndex >= m_cheatSequenceLength) g_nCrtCheatIndex = 0;
    if (area == m_cheatSequence[g_nCrtCheatIndex]) {
      if (++g_nCrtCheatIndex == m_cheatSequenceLength) {
        g_nCrtCheatIndex = 0;
        GS_CheatMenu* menu = new (std::nothrow) GS_CheatMenu;
        if (menu) {
          menu->SetGame(this);
          PushState(menu);
        }
      }
    } else {
      // A wrong tap may itself begin a new attempt. With 1, 3, 2, 2, 3, 1, the taps 1, 3, 1 leave
      // the index at 1, not 0.
      g_nCrtCheatIndex = (area == m_cheatSequence[0]) ? 1 : 0;
    }
  }
  ++m_cheatHoldFrames;
}

// ------------------------------------------------------------------ orientation

void Game::SetOrientation(int code) {
  m_orientation = code;
  if (g_pLib3D) {
    g_pLib3D->SetFOV(g_pLib3D->m_fov, g_pLib3D->GetAspectRatio());
    g_pLib3D->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  // Only the top state is told of the change; those beneath it are not.
  if (gxGameState* top = CurrentState()) {
    top->SwitchOrientation();
    top->Resume();
  }
}

void Game::ApplyOrientationRot(CMatrix& m, bool translate) {
  if (m_orientation != 2 && m_orientation != 3) return;
  // A half turn about the origin sends the layout to negative coordinates, and this shift by the
  // layout size is there to bring it back on screen.
  if (translate) m.Translate(static_cast<float>(OS_SCREEN_W), static_cast<float>(OS_SCREEN_H), 0.0f);
  m.RotateZ(3.14159274f);
}

// ------------------------------------------------------------------ small operations

void Game::InitCareerProps() {
  // Both counts are set for every type, so nothing lingers from the previous race. Type 5 gives
  // one opponent and two laps; unlisted types get five and three, the class defaults.
  switch (m_raceType) {
    case 2: m_opponentCount = 3; m_lapCount = 3; break;
    case 5: m_opponentCount = 1; m_lapCount = 2; break;
    case 8: case 11: case 12: m_opponentCount = 0; m_lapCount = 3; break;
    default: m_opponentCount = 5; m_lapCount = 3; break;
  }
}

// Types 1 to 3 become models 0 to 2; -1 means no such type.
int Game::GetModelForCopType(int type) {
  switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

int Game::GetOwnerLanguage() { return m_stringManager ? m_stringManager->m_language : 0; }

void Game::Exit() { nativeExit(); }

// ------------------------------------------------------------------ profile
// (The music and sound front is in Game_Sound.cpp.)

// ------------------------------------------------------------------ host glue

void GamePause() {
  Game* game = g_pMainGameClass;
  if (!game || !gAppAlive) return;
  gxGameState* top = game->CurrentState();
  // Pending garage changes are written only while the garage is the top state; otherwise the flag
  // stays set for a later pause.
  if (game->m_garageChangePending && top && top->isKindOf(STATE_GARAGE)) {
    // Profile slots are keyed by the car's animated object id, not its model.
    const int car = game->m_garageCarIndex;
    // The index is checked because it addresses the car table. The profile is saved below even
    // when no aspect could be stored.
    if (game->m_loadedCar && car >= 0 && car < game->m_carCount)
      game->m_editedAspect.SaveTo(game->m_cars[car].animatedObject, false);
    game->SaveData(true);
    game->m_garageChangePending = 0;
  }
  game->Suspend();
}

void GameResume() {
  if (g_pMainGameClass && gAppAlive) g_pMainGameClass->Resume();
}

/*
 * Runs the race screen: it turns touches, tilt and wheel drags into keys and steering, steps the
 * scene and draws the controls over it. Create makes one rectangle per control and
 * InitialiseButtons places them for the control mode, again after each change of layout. Update
 * then sets what is visible, presses or queues keys, updates the pads and only after that the
 * scene, so the scene sees this step's input. Render also records whether a brake is held, which
 * the next Update uses for the nitro icon. Pausing pushes a menu on top, and Resume lays the
 * controls out again.
 */
#include "GameStates/GS_Run.h"

#include <cmath>
#include <new>

#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CKeyQueue.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_IngameMenu.h"
#include "Menu/GS_MusicBoxMenu.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

namespace {

// Icon frames for the idle and the touched look. SetIcon keeps one byte of each, so -1 turns into
// 255 and DrawControl's test for a negative frame no longer catches it; rows with -1 therefore
// need kSkipDraw.
struct ControlRow {
  int normal;
  int held;
  int flags;
};
// Rows by control id: icon frames of sprite 3 and the row flags.
constexpr ControlRow kControls[GS_Run::kControlCount] = {
    {0, 0, 0},                    // 0 wheel (a rotated module)
    {25, 26, 0},                  // 1 nitro
    {-1, -1, GS_Run::kSkipDraw},  // 2
    {0, 1, GS_Run::kSkipDraw},    // 3 brake, right
    {4, 5, GS_Run::kSkipDraw},    // 4 accelerator
    {14, 14, 0},                  // 5 pause
    {13, 14, GS_Run::kSkipDraw},  // 6 left
    {15, 16, GS_Run::kSkipDraw},  // 7 right
    {14, 14, GS_Run::kSkipDraw},  // 8 camera
    {0, 1, GS_Run::kSkipDraw},    // 9 brake, left
    {35, 36, 0},                  // 10-13 music-box controls
    {39, 40, 0},
    {41, 42, 0},
    {44, 45, 0},
    {14, 14, 0},                  // 14 music box
    {-1, -1, GS_Run::kSkipDraw},  // 15
};
constexpr int kMusicTitleString = 1552;
constexpr int kPauseSample = 151;
// The nitro icon is grey at this amount and below: 200 is grey, 201 is not.
constexpr int kNitroGreyAt = 200;
// Indexed by race type, with 0 for no tutorial. It ends at type 10, while types such as 12 exist,
// so the index must be checked before use.
constexpr int kTutorialsByRaceType[11] = {0, 3137, 3151, 0, 0, 3149, 3145, 3141, 3143, 3147, 3139};
constexpr int kPromptFinished = 20, kPromptTap = 1549;
constexpr int kPromptFont = 66;

Sprite* ControlsSprite() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(GS_Run::kControlsSprite, 0); }

// A frame's width and height on sprite 3 (0 x 0 without the sprite).
void FrameSize(int frame, int& w, int& h) {
  w = h = 0;
  Sprite* s = ControlsSprite();
  if (!s) return;
  int r[4] = {};
  s->ComputeFrameRect(r, frame, 0, 0, 0, 0, 0);
  w = r[2] - r[0];
  h = r[3] - r[1];
}

bool AutoAcceleration() {
  // InitialiseButtons makes the same test for autoTilt; the two must agree, or nitro would be
  // placed for the wrong set of buttons.
  CGameSettings* p = Profile();
  return p->GetControlMode() == 1 && p->m_buttonVariant != 0;
}

}  // namespace

GS_Run::GS_Run(bool restart) : gxMenu(1), m_restart(restart) {
  // Makes the first full Update lay the controls out once more at its end.
  if (g_pMainGameClass) g_pMainGameClass->m_layOutControls = 1;
}

Scene* GS_Run::RaceScene() const {
  // Looked up on each call instead of being kept, since the game owns the scene and a loader
  // deletes it.
  Game* g = m_game ? m_game : g_pMainGameClass;
  return g ? g->m_scene : nullptr;
}

void GS_Run::SetIcon(int id, int normal, int held) {
  // Packs both frames into one number, the idle one in the low byte: 25 and 26 give 25 + 26 * 256
  // = 6681. Frames must fit in 0 to 255.
  if (m_items && id >= 0 && id < m_itemCount) m_items[id].icon = normal | held << 8;
}
int GS_Run::IconNormal(int id) const { return m_items && id >= 0 && id < m_itemCount ? m_items[id].icon & 0xFF : 0; }
int GS_Run::IconHeld(int id) const {
  return m_items && id >= 0 && id < m_itemCount ? (m_items[id].icon >> 8) & 0xFF : 0;
}

int GS_Run::Create() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  // 1.
  m_lastPressed = -1;
  // 2. The render camera for the intro.
  if (g_pLib3D && g_pLib3D->m_camera) {
    CCamera* cam = g_pLib3D->m_camera;
    cam->setX(-11300.0f, 2, 0);
    cam->setY(-9100.0f, 2, 0);
    cam->setZ(1000.0f, 2, 0);
    cam->LookAt(-11300.0f, 7350.0f, 200.0f);
    cam->MoveFrontBack(-11500.0f);
  }
  // 3.
  if (CreateItems(kControlCount) != 0) return -1;
  for (int i = 0; i < kControlCount; ++i) {
    m_items[i].action = i;
    m_items[i].flags = kControls[i].flags;
    SetIcon(i, kControls[i].normal & 0xFF, kControls[i].held & 0xFF);
    // Only reserves an empty rectangle under each id. InitialiseButtons moves it into place and
    // does nothing until all of them exist, so this loop has to run before Resume.
    AddRectangle(i, 0, 0, 0, 0);
  }
  // 4.
  Resume();
  InitialiseButtons();
  SetSelectedItem(-1);
  OnMenuDown();
  // 5.
  if (Scene* scene = RaceScene()) scene->m_cameraInStep = 1;
  // 6. Two low-pass sections in series per axis.
  for (int axis = 0; axis < 3; ++axis) {
    // Each axis owns two neighbouring filters, 0 and 1, 2 and 3, 4 and 5; UpdateTilt chains them
    // in these same pairs.
    m_tiltFilters[axis * 2].init(4.0f, 30.0f, 0);
    m_tiltFilters[axis * 2 + 1].init(4.0f, 30.0f, 1);
  }
  // 7. Music.
  if (game) {
    // The loading constructor left m_crtMusic at -1, so the track is chosen from the scene's
    // record before the calls below load and rewind it by that number.
    if (SceneInfo* info = game->GetScene(game->m_sceneNumber)) game->CreateMusic(info->musicTrack);
    if (game->m_soundManager) {
      game->m_soundManager->m_musicRotation = false;
      nativeLoadSoundBig(game->m_crtMusic);
      game->m_soundManager->ResetPosition(game->m_crtMusic);
    }
  }
  return 0;
}

// The control mode may have been changed in a menu, so the layout is built anew before the race
// goes on.
void GS_Run::Resume() {
  InitialiseButtons();
  if (Game* game = m_game ? m_game : g_pMainGameClass) game->m_inRaceMenu = 0;
}

void GS_Run::SwitchOrientation() {
  // The strips and the button positions depend on the screen size, so both are rebuilt when the
  // screen turns.
  if (Scene* scene = RaceScene()) scene->InitSpeedEffectStrips();
  InitialiseButtons();
}

void GS_Run::ProcessOnMouseButtonDown() {
  Scene* scene = RaceScene();
  // A touch anywhere ends the intro, whether or not it lands on a control, and is then handled as
  // usual.
  if (scene && scene->m_camera) scene->m_camera->SkipIntro();
  gxMenu::ProcessOnMouseButtonDown();
}

// Takes the control's area away instead of just hiding it, so showing it again is not enough to
// make it usable: InitialiseButtons has to give it a size first.
void GS_Run::DisableButton(int id) { AdjustRectangle(id, -1, -1, -1, -1); }

// Places every control first and disables those the mode doesn't use last; in the other order
// AdjustRectangle would give them their area back.
void GS_Run::InitialiseButtons() {
  if (RectCount() < kControlCount) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  Game* game = m_game ? m_game : g_pMainGameClass;
  CGameSettings* profile = Profile();
  const int mode = profile->GetControlMode();
  int w = 0, h = 0;
  // The layout table.
  FrameSize(18, w, h);
  // Only the left quarter of the frame answers touches: a frame 200 wide gives an area 50 wide.
  AdjustRectangle(kPause, 0, 0, w / 4, h + 10);
  FrameSize(game && game->IsPortrait() ? 68 : 67, w, h);
  // The area reaches below the screen: with H = 480 and a frame 300 high it runs from 234 to 570.
  AdjustRectangle(kWheel, 42, H + 54 - h, w + 36, h + 36);
  AdjustRectangle(kNone15, W - 96, 5, 96, 50);
  AdjustRectangle(kMusic1, 215, 32, 50, 20);
  AdjustRectangle(kMusic2, 271, 32, 50, 20);
  AdjustRectangle(kMusic3, 326, 32, 56, 20);
  AdjustRectangle(kMusicTitle, 146, 2, 100, 45);
  for (int id = kMusic1; id <= kMusicTitle; ++id) HideRectangle(id);
  AdjustRectangle(kCamera, W / 2 - 35, H / 2 + 35, 70, 70);
  FrameSize(13, w, h);
  AdjustRectangle(kLeft, 0, H - 130 - h, w, h);
  AdjustRectangle(kRight, W - w, H - 130 - h, w, h);
  FrameSize(25, w, h);
  const bool autoTilt = mode == 1 && profile->m_buttonVariant != 0;
  // With automatic acceleration the lower right corner holds no pedal, so nitro moves down into
  // it. On an 800 by 480 screen its right edge and top are 765 and 395, otherwise 760 and 300.
  const int X = autoTilt ? W - 35 : W - 40, Y = autoTilt ? H - 85 : H - 180;
  AdjustRectangle(kNitro, X - w, Y, w, h);
  SetIcon(kMusic1, 35, 36);
  SetIcon(kMusic2, 39, 40);
  SetIcon(kMusic3, 41, 42);
  SetIcon(kMusicTitle, 44, 45);
  m_items[kMusicTitle].stringId = kMusicTitleString;
  if (profile->m_altButtons) {
    SetIcon(kLeft, 21, 22);
    SetIcon(kRight, 23, 24);
  } else {
    SetIcon(kLeft, 13, 14);
    SetIcon(kRight, 15, 16);
  }
  int w0 = 0, h0 = 0, w4 = 0, h4 = 0;
  FrameSize(0, w0, h0);
  FrameSize(4, w4, h4);
  if (mode == 0) {
    HideRectangle(kAccelerator);
    HideRectangle(kBrakeRight);
    HideRectangle(kBrakeLeft);
    SetIcon(kBrakeRight, 0, 1);
    AdjustRectangle(kBrakeRight, W - 20 - w0, H - h0, w0, h0);
    AdjustRectangle(kBrakeLeft, 0, H - h0, w0, h0);
  } else if (mode == 1 || mode == 2) {
    SetIcon(kAccelerator, 4, 5);
    SetIcon(kBrakeRight, 0, 1);
    AdjustRectangle(kBrakeRight, W - 20 - w0, H - h0, w0, h0);
    AdjustRectangle(kBrakeLeft, 0, H - h0, w0, h0);
    AdjustRectangle(kAccelerator, W - 20 - w0, H - 1 - h4, w4, h4);
  }
  if (mode == 1)
    HideRectangle(kBrakeRight);
  else
    UnhideRectangle(kBrakeRight);
  // The rectangles may have moved from under a finger, so no control may keep a hold from the old
  // layout.
  for (int i = 0; i < RectCount(); ++i)
    if (RectEntry* r = RectAt(i)) r->m_held = 0;
  switch (mode) {
    case 0:
      DisableButton(kLeft);
      DisableButton(kRight);
      break;
    case 1:
      DisableButton(kWheel);
      DisableButton(kLeft);
      DisableButton(kRight);
      break;
    case 2:
      DisableButton(kWheel);
      break;
    default:
      DisableButton(kWheel);
      DisableButton(kLeft);
      DisableButton(kRight);
      DisableButton(kAccelerator);
      break;
  }
}

bool GS_Run::Held(int id) {
  RectEntry* r = FindRect(id);
  int x = 0, y = 0;
  return r && r->IsSelected(x, y);
}

bool GS_Run::IntroPlays(Scene* scene) const {
  return scene && scene->m_camera && scene->m_camera->m_view == CGameCamera::kViewIntro;
}

void GS_Run::PressKey(unsigned key) {
  if (GamePadManager* pads = GamePadManager::s_instance)
    if (GamePad* pad = pads->GetGamePad(0)) pad->KeyboardKeyPressed(key);
}

void GS_Run::ReleaseKey(unsigned key) {
  if (GamePadManager* pads = GamePadManager::s_instance)
    if (GamePad* pad = pads->GetGamePad(0)) pad->KeyboardKeyReleased(key);
}

// Queued keys get no release from this class. UpdateControlKeys queues them again on each step
// while the control is touched, whereas PressKey needs a matching ReleaseKey.
void GS_Run::QueueKey(unsigned key) { CSingleton<CKeyQueue>::GetInstance()->AddKeyToQueue(static_cast<int>(key)); }

void GS_Run::Update() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  Scene* scene = RaceScene();
  if (!game || !scene) return;
  CGameSettings* profile = Profile();
  const int mode = profile->GetControlMode();
  const bool autoAccel = AutoAcceleration();
  CCar* player = scene->GetPlayerCar();
  // 2. The pause request.
  if (game->m_pauseRequest) {
    // Cleared before anything else, so one request is served once. GS_ResumeManager raises it when
    // the context was lost in the middle of a race.
    game->m_pauseRequest = 0;
    if (game->m_tutorialPhase == -1) {
      if (scene->m_raceOver == 0 && game->m_slowMotionDivisor <= 0) {
        OpenIGM();
        return;
      }
    }
    if (scene->m_raceOver == 0 || game->m_tutorialPhase != -1) {
      // Reached when a tutorial or slow motion keeps the menu closed. The music is started again
      // if it is silent, and the race is not stepped in this update.
      if (game->m_soundManager && game->m_soundManager->SamplePlaying(game->m_crtMusic, 0, 0) < 0) game->ResumeMusic();
      return;
    }
  }
  // 3. The nitro icon: grey while too little nitro or a brake is held.
  if ((player && static_cast<int>(player->m_nitro) <= kNitroGreyAt) || m_brakeRightHeld || m_brakeLeftHeld)
    SetIcon(kNitro, 26, 26);
  else
    SetIcon(kNitro, 25, 27);
  // 4.
  scene->m_cameraInStep = 1;
  if (game->IsReplay() && scene->m_raceOver == 0) {
    // 5. A replay shows the pause and camera controls only.
    for (int id = 0; id < kControlCount; ++id)
      if (id != kPause && id != kCamera) HideRectangle(id);
    UnhideRectangle(kPause);
    UnhideRectangle(kCamera);
    if (Held(kCamera))
      PressKey(kKeyCamera);
    else
      ReleaseKey(kKeyCamera);
  } else if (scene->m_raceOver != 0) {
    // 6. After the finish a tap is the skip key; the first 10 steps discard touches.
    for (int id = 0; id < kControlCount; ++id) HideRectangle(id);
    if (scene->m_raceOver == 1 && scene->m_endTimer < 10) CTouchScreen::ClearEvents();
    if (CTouchScreen::s_mouseCount > 0) {
      CTouchScreen::ClearEvents();
      // Pressed and released in one update: held for this step, up at the next.
      PressKey(kKeySkip);
      ReleaseKey(kKeySkip);
    }
  } else {
    // 7. A tutorial holds the race.
    if (game->m_tutorialPhase != -1) return;
    // 8.
    if (scene->m_startPhase == 1) {
      const int type = game->m_raceType;
      // The race type's tutorial is requested before those of the control mode. The range check
      // keeps types past the table out.
      if (type >= 0 && type < 11 && kTutorialsByRaceType[type]) game->StartInterfaceTutorial(kTutorialsByRaceType[type]);
      switch (mode) {
        case 0:
          game->StartInterfaceTutorial(3165);
          game->StartInterfaceTutorial(3163);
          break;
        case 1:
          game->StartInterfaceTutorial(autoAccel ? 3161 : 3157);
          game->StartInterfaceTutorial(autoAccel ? 3159 : 3155);
          break;
        case 2:
          game->StartInterfaceTutorial(3169);
          game->StartInterfaceTutorial(3167);
          break;
        case 3:
          game->StartInterfaceTutorial(3171);
          break;
        default:
          break;
      }
    }
    // 9, 10.
    UpdateVisibility(mode, autoAccel);
    UpdateControlKeys(scene, mode, autoAccel);
  }
  // 11.
  AutoAccelerate(scene, autoAccel);
  // Has to run after the keys were pressed above and before the scene, or the scene would work
  // with the last step's keys.
  if (GamePadManager* pads = GamePadManager::s_instance) pads->Update();
  // 12.
  scene->Update();
  if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  // Comes after the scene's step because it can push a menu over this state.
  UpdateIngameKeys();
  // 13.
  if (game->m_layOutControls) {
    // Done at the end, so the rectangles don't move while this step is still testing touches
    // against them.
    InitialiseButtons();
    game->m_layOutControls = 0;
  }
}

void GS_Run::UpdateVisibility(int mode, bool autoAccel) {
  // Starts with both hidden and shows what the mode uses. Mode 0 gets the wheel and drops the left
  // brake, mode 1 drops the right brake, mode 2 shows the right brake, and mode 3 has no pedals or
  // nitro at all.
  HideRectangle(kWheel);
  HideRectangle(kAccelerator);
  if (mode == 3) {
    HideRectangle(kBrakeRight);
    HideRectangle(kBrakeLeft);
    HideRectangle(kNitro);
    return;
  }
  if (mode == 0) UnhideRectangle(kWheel);
  if (!autoAccel) UnhideRectangle(kAccelerator);
  if (mode == 1)
    HideRectangle(kBrakeRight);
  else if (mode == 0)
    HideRectangle(kBrakeLeft);
  else if (mode == 2)
    UnhideRectangle(kBrakeRight);
}

void GS_Run::UpdateControlKeys(Scene* scene, int mode, bool autoAccel) {
  const bool intro = IntroPlays(scene);
  GamePadManager* pads = GamePadManager::s_instance;
  const unsigned padKeys = pads ? pads->GetKeys() : 0u;
  // Keys that stay down while their control is touched and are released when it is not; 0 marks
  // controls that queue their key or have none.
  static constexpr unsigned kHeldKeys[kControlCount] = {0, kKeyNitro, 0, 0, 0, 0, 0, 0, kKeyCamera, 0,
                                                         kKeyMusic1, kKeyMusic2, kKeyMusic3, kKeyMusicTitle,
                                                         kKeyMusicBox, 0};
  for (int i = 0; i < RectCount(); ++i) {
    RectEntry* r = RectAt(i);
    if (!r) continue;
    const int id = r->m_id;
    // The id indexes kHeldKeys below, so a rectangle with any other id must be skipped.
    if (id < 0 || id >= kControlCount) continue;
    int x = 0, y = 0;
    if (r->IsSelected(x, y)) {
      switch (id) {
        case kNitro:
          if (!intro) PressKey(kKeyNitro);
          break;
        case kBrakeRight:
        case kBrakeLeft:
          if (!intro) QueueKey(kKeyBrake);
          break;
        case kAccelerator:
          if (!autoAccel && !intro) QueueKey(kKeyAccelerate);
          break;
        case kLeft:
          if (mode == 2) QueueKey(kKeyLeft);
          break;
        case kRight:
          // Nitro and steer right lie at the same edge, so a touch for nitro must not steer. While
          // nitro is touched too, its rectangle comes earlier and sets m_lastPressed again each
          // step. After nitro alone, only the first step on this button is ignored, since
          // m_lastPressed is then kRight.
          if (mode == 2 && !(padKeys & kKeyNitro) && m_lastPressed != kNitro) QueueKey(kKeyRight);
          break;
        default:
          if (kHeldKeys[id]) PressKey(kHeldKeys[id]);
          break;
      }
      m_lastPressed = id;
    } else if (kHeldKeys[id]) {
      ReleaseKey(kHeldKeys[id]);
    }
  }
  if (mode == 1) UpdateTilt(scene);
  if (mode == 0) UpdateWheel(scene);
  // UpdateWheel works from touch positions and its own last point, so the movement gathered in the
  // rectangle is dropped on each step.
  if (RectEntry* wheel = FindRect(kWheel)) wheel->m_movedX = wheel->m_movedY = 0;
}

void GS_Run::UpdateTilt(Scene* scene) {
  float a = 0, b = 0, c = 0;
  GetAccelerometerParams(&a, &b, &c);
  // All three axes are filtered before the orientation is looked at, so the filters' history is
  // current for either formula when the screen turns.
  const float A = m_tiltFilters[1].filter(m_tiltFilters[0].filter(a));
  const float B = m_tiltFilters[3].filter(m_tiltFilters[2].filter(b));
  const float C = m_tiltFilters[5].filter(m_tiltFilters[4].filter(c));
  Game* game = m_game ? m_game : g_pMainGameClass;
  const int o = game ? game->GetOrientation() : 0;
  // The angle, in radians, between one axis and the plane of the other two. Which axis counts
  // depends on how the screen is turned: for orientation 0 with A = 5, B = 0 and C = 5 it is
  // atan2(5, 5), about 0.785.
  if (o == 0 || o == 2)
    scene->m_tiltAngle = std::atan2(A, std::sqrt(C * C + B * B));
  else if (o == 1 || o == 3)
    scene->m_tiltAngle = std::atan2(B, std::sqrt(C * C + A * A));
}

void GS_Run::UpdateWheel(Scene* scene) {
  RectEntry* wheel = FindRect(kWheel);
  int x = 0, y = 0;
  const bool touched = wheel && wheel->IsSelected(x, y);
  if (!touched) {
    // -1 stands for no earlier point, so the next touch begins with a movement of 0 instead of a
    // jump from where the last one ended.
    m_wheelLastX = m_wheelLastY = -1;
    scene->UpdateWheelPosition(0, 0, false);
    return;
  }
  int dx = m_wheelLastX == -1 ? 0 : x - m_wheelLastX;
  // Small movements are dropped, unevenly on the two sides. Left of the split, going from x = 100
  // to 103 counts as 0, but 104 gives 4 and 99 gives -1; right of it, one pixel either way is
  // dropped.
  if ((x <= kWheelSplitX && dx >= 0 && dx <= 3) || (x > kWheelSplitX && dx >= -1 && dx <= 1)) dx = 0;
  int dy = m_wheelLastY == -1 ? 0 : y - m_wheelLastY;
  if (x <= kWheelSplitX && dy >= 0 && dy <= 2) dy = 0;
  scene->UpdateWheelPosition(dx, dy, true);
  // Stored even when the movement was dropped, so a slow drag below the limit never adds up to a
  // turn.
  m_wheelLastX = x;
  m_wheelLastY = y;
}

void GS_Run::AutoAccelerate(Scene* scene, bool autoAccel) {
  CCar* player = scene->GetPlayerCar();
  Game* game = m_game ? m_game : g_pMainGameClass;
  if (!autoAccel || !player || IntroPlays(scene) || (player->m_flags & CarFlag::kAirborne)) return;
  const int fps = game && game->m_stepsPerSecond > 0 ? game->m_stepsPerSecond : 25;
  // The division is in whole numbers, so the limit is cut down before it becomes a float: at 25
  // steps a second, 12800 / 225 gives 56. The fallback to 25 above also prevents a division by
  // zero.
  const float below = static_cast<float>(12800 / (9 * fps));
  // The key is left alone only when the car is fast enough and has been at full lock for more than
  // 12 steps.
  if (player->m_driveSpeed < below || player->m_fullLockSteps <= 12) PressKey(kKeyAccelerate);
}

// Also called from UpdateSlowMotion, where the music box still opens but the pause button is
// ignored.
void GS_Run::UpdateIngameKeys() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  Scene* scene = RaceScene();
  if (!game) return;
  // 1.
  for (int id = kMusic1; id <= kMusicTitle; ++id) UpdateScrollRectangle(id);
  // 2. The music box.
  GamePadManager* pads = GamePadManager::s_instance;
  const unsigned pressed = pads ? pads->GetKeysPressed() : 0u;
  if (pressed & kKeyMusicBox) {
    game->PushState(new (std::nothrow) GS_MusicBoxMenu());
    if (scene) scene->MuteEngineSound(0);
  }
  // The title opens the music box only if none of the three other music controls was pressed in
  // the same step. Unlike the music-box key above, it also stops the music.
  if (!(pressed & (kKeyMusic1 | kKeyMusic3 | kKeyMusic2)) && (pressed & kKeyMusicTitle)) {
    game->PushState(new (std::nothrow) GS_MusicBoxMenu());
    if (scene) scene->MuteEngineSound(0);
    game->StopMusic(true);
  }
  // 3. The pause button.
  if (game->m_slowMotionDivisor > 0) return;
  RectEntry* pause = FindRect(kPause);
  int x = 0, y = 0;
  if (!pause || !pause->IsSelected(x, y)) return;
  if (scene) scene->MuteEngineSound(0);
  if (SoundManager* s = game->m_soundManager) {
    s->stopAllSfx(-1);
    s->stopAllMusics(-1);
    // Started after the stop calls, which would otherwise silence it too.
    if (s->SamplePlaying(kPauseSample, 0, 0) < 0) s->SampleStart(kPauseSample, false, 0, 0);
  }
  // The touch that opened the menu is used up here; left in place, it could open the menu again on
  // the return to the race.
  pause->m_held = 0;
  CTouchScreen::ClearEvents();
  // AutoAccelerate presses this key without releasing it, so it is let go before the menu takes
  // over.
  ReleaseKey(kKeyAccelerate);
  game->PushState(new (std::nothrow) GS_IngameMenu());
}

// Opens the menu for a pause request rather than a touch, so there is no button hold to clear.
// This state stays alive underneath, which is why its members can be used after the push.
void GS_Run::OpenIGM() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  if (!game) return;
  game->PushState(new (std::nothrow) GS_IngameMenu());
  if (Scene* scene = RaceScene()) scene->MuteEngineSound(0);
  if (SoundManager* s = game->m_soundManager) {
    s->stopAllSfx(-1);
    s->stopAllMusics(-1);
  }
  ReleaseKey(kKeyAccelerate);
  game->StopMusic(true);
  if (SoundManager* s = game->m_soundManager)
    if (s->SamplePlaying(kPauseSample, 0, 0) < 0) s->SampleStart(kPauseSample, false, 0, 0);
}

void GS_Run::UpdateSlowMotion() {
  Scene* scene = RaceScene();
  if (!scene) return;
  // Steps just the cars and the spawned objects; the full Scene::Update is not run here.
  scene->UpdateCarsInSlowMotion();
  scene->UpdateSpawnedObjects();
  UpdateIngameKeys();
}

void GS_Run::ResetSlowMotion() {
  if (Scene* scene = RaceScene()) scene->ResetCarsInSlowMotion();
}

void GS_Run::UpdateCarsConstFPS() {
  if (Scene* scene = RaceScene()) scene->UpdateCarsConstFPS();
}

void GS_Run::SavePositionConstFPS() {
  if (Scene* scene = RaceScene()) scene->SaveCarPositionsConstFPS();
}

void GS_Run::updateReplay(bool after) {
  if (Scene* scene = RaceScene()) scene->updateReplay(after);
}

void GS_Run::DrawControl(int id, int normal, int held) {
  RectEntry* r = FindRect(id);
  Sprite* s = ControlsSprite();
  if (!r || !s || normal < 0) return;
  int x = 0, y = 0;
  // The picture follows the rectangle's top left corner, so moving the rectangle in
  // InitialiseButtons moves the icon with it.
  s->PaintFrame(r->IsSelected(x, y) ? held : normal, static_cast<int>(r->m_left), static_cast<int>(r->m_top), 0);
}

void GS_Run::Render() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  Scene* scene = RaceScene();
  if (!game || !scene) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  // 1.
  scene->Render();
  const bool intro = IntroPlays(scene);
  if (g_pLib3D) g_pLib3D->Begin2DRendering();
  // 2.
  if (!scene->m_cutsceneCaption) {
    Sprite* sprite = ControlsSprite();
    if (!game->IsReplay()) {
      // 3.
      if (CFG::Get(2) != 0.0f && !intro) {
        const int mode = Profile()->GetControlMode();
        // Starts at 1 because the wheel is drawn further down as a rotated module. Controls with
        // kSkipDraw are left to the code below, which picks them by mode.
        for (int id = 1; id < kControlCount; ++id)
          if (!(m_items[id].flags & kSkipDraw)) DrawControl(id, IconNormal(id), IconHeld(id));
        const bool ghostWaits = game->m_raceType == 4 && !scene->m_ghostRun;
        if (!ghostWaits) {
          int x = 0, y = 0;
          DrawControl(kBrakeRight, IconNormal(kBrakeRight), IconHeld(kBrakeRight));
          // Uses the right brake's frames, since InitialiseButtons sets icons for that one only.
          DrawControl(kBrakeLeft, IconNormal(kBrakeRight), IconHeld(kBrakeRight));
          RectEntry* right = FindRect(kBrakeRight);
          RectEntry* left = FindRect(kBrakeLeft);
          // Update reads both flags on its next run to grey the nitro icon.
          m_brakeRightHeld = right && right->IsSelected(x, y);
          m_brakeLeftHeld = left && left->IsSelected(x, y);
          if (!AutoAcceleration()) DrawControl(kAccelerator, IconNormal(kAccelerator), IconHeld(kAccelerator));
          if (mode == 2) {
            DrawControl(kLeft, IconNormal(kLeft), IconHeld(kLeft));
            DrawControl(kRight, IconNormal(kRight), IconHeld(kRight));
          }
          if (mode == 0 && sprite) {
            RectEntry* wheel = FindRect(kWheel);
            if (wheel) {
              // Module 38 is the idle wheel and 39 the touched one; portrait adds 3, giving 41 and
              // 42.
              const int module = (game->IsPortrait() ? 3 : 0) + (wheel->IsSelected(x, y) ? 39 : 38);
              const int width = static_cast<int>(wheel->m_right - wheel->m_left) + 1;
              sprite->PaintRotatedModule(module, (static_cast<int>(wheel->m_left) + width) / 2, H - 10,
                                         Scene::kWheelCentre - scene->m_wheelAngle);
            }
          }
        }
      }
      game->PaintAndUpdateInterfaceTutorial();
    } else {
      // 4. A replay: the pause and camera controls, and the blinking replay mark.
      DrawControl(kPause, IconNormal(kPause), IconHeld(kPause));
      DrawControl(kCamera, IconNormal(kCamera), IconHeld(kCamera));
      if (sprite && game->m_frameCount % 16 < 7) {
        int w = 0, h = 0;
        FrameSize(20, w, h);
        sprite->PaintFrame(20, W - w - 5, 5, 0);
      }
    }
  }
  // 5. The blinking prompt during the intro and after the finish.
  if ((intro || scene->m_raceOver) && static_cast<unsigned>(GetCurrentTimeMiliseconds()) % 900 < 600) {
    // Shown for 600 of every 900 milliseconds. The finish text needs m_raceOver to be exactly 1;
    // the intro and other end values get the tap text.
    if (Sprite* font = game->getFontSpr(kPromptFont))
      font->DrawString(GetStringShort(scene->m_raceOver == 1 ? kPromptFinished : kPromptTap), W / 2, H - 30, 1, 0);
  }
  if (g_pLib3D) {
    // The collected 2D drawing has to go out before 2D mode is ended.
    g_pLib3D->Flush2D();
    g_pLib3D->End2DRendering();
  }
}

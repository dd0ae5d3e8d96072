// The in-race state: turns touches and tilt into pad keys and steering, lays out and draws
// the on-screen driving controls of the profile's control mode, opens the pause menu and
// the music box, starts the interface tutorials, turns a tap at the finish into the skip
// key, and steps and draws the race scene. The Game's fixed-step hooks reach the scene here.
#pragma once
#include <cstdint>

#include "GameStates/gxMenu.h"
#include "Scene/glFilter.h"

class Scene;

class GS_Run : public gxMenu {
 public:
  // The controls, by rectangle id.
  enum {
    kWheel = 0, kNitro = 1, kNone2 = 2, kBrakeRight = 3, kAccelerator = 4, kPause = 5, kLeft = 6, kRight = 7,
    kCamera = 8, kBrakeLeft = 9, kMusic1 = 10, kMusic2 = 11, kMusic3 = 12, kMusicTitle = 13, kMusicBox = 14,
    kNone15 = 15, kControlCount = 16
  };
  // Row flag of controls the generic drawing loop skips.
  static constexpr int kSkipDraw = 0x1000000;
  // Sprite 3: the in-race controls.
  static constexpr int kControlsSprite = 3;
  // Pad keys the controls hold.
  enum : unsigned {
    kKeyLeft = 0x1, kKeyRight = 0x2, kKeyBrake = 0x4, kKeyAccelerate = 0x8, kKeySkip = 0x10, kKeyCamera = 0x400,
    kKeyNitro = 0x4000, kKeyMusicBox = 0x10000, kKeyMusic1 = 0x20000, kKeyMusic2 = 0x40000, kKeyMusic3 = 0x80000,
    kKeyMusicTitle = 0x100000
  };
  // A wheel touch at x up to this moves the wheel only beyond small drags.
  static constexpr int kWheelSplitX = 169;

  // The flag has no further effect.
  explicit GS_Run(bool restart);
  int isKindOf(int id) override { return id == STATE_RUN; }
  int Create() override;
  void Update() override;
  void Render() override;
  void Resume() override;
  void ForceTerminate() override {}
  void UpdateSlowMotion() override;
  void ResetSlowMotion() override;
  void UpdateCarsConstFPS() override;
  void SavePositionConstFPS() override;
  void updateReplay(bool after) override;
  void SwitchOrientation() override;
  void DoAction(int, int) override {}
  void ProcessOnMouseButtonDown() override;
  void OnMouseAction(int) override {}
  void UpdateGameFps() {}

  void UpdateIngameKeys();
  void InitialiseButtons();
  void DisableButton(int id);
  void OpenIGM();

  // The icon frames of a control (normal, held).
  void SetIcon(int id, int normal, int held);
  int IconNormal(int id) const;
  int IconHeld(int id) const;

  uint8_t m_brakeRightHeld = 0;
  uint8_t m_brakeLeftHeld = 0;
  int m_wheelLastX = -1, m_wheelLastY = -1;
  glFilter m_tiltFilters[6];
  // The control pressed last (-1 none).
  int m_lastPressed = -1;

 protected:
  bool m_restart;

 private:
  Scene* RaceScene() const;
  // Steps 9-10 of an update: visibility, then the keys of the held controls and steering.
  void UpdateVisibility(int mode, bool autoAccel);
  void UpdateControlKeys(Scene* scene, int mode, bool autoAccel);
  void UpdateTilt(Scene* scene);
  void UpdateWheel(Scene* scene);
  void AutoAccelerate(Scene* scene, bool autoAccel);
  // Held keys: pressed on the pad every step while the control is held.
  static void PressKey(unsigned key);
  static void ReleaseKey(unsigned key);
  static void QueueKey(unsigned key);
  void DrawControl(int id, int normal, int held);
  bool Held(int id);
  bool IntroPlays(Scene* scene) const;
};

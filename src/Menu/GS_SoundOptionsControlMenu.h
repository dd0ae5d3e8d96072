// The sound options: master, effects, music and engine volumes on four slide bars, applied
// live every frame. Front end: the third screen of the options tab bar; over a race (no
// bar) it has its own done row and changes no music track. The profile is saved when the
// screen is deleted.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_SoundOptionsControlMenu : public GS_MainMenu {
 public:
  explicit GS_SoundOptionsControlMenu(bool withTabBar);
  ~GS_SoundOptionsControlMenu() override;

  int isKindOf(int id) override { return id == STATE_SOUND_OPTIONS; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonDown() override;
  // Dragging never turns the menu car here.
  void ProcessOnMouseDrag() override { gxGameState::ProcessOnMouseDrag(); }

 private:
  bool InRace() const;
  // Master, effects and music volumes to the sound front, as the bars show them.
  void ApplyVolumes();
  void CarryOut();
};

extern MenuItem soundOptionsControlMenuItemsNoTabsBar[1];

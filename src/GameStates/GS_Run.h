// The in-race state. (First form: its id and the fixed-step hooks the frame calls.)
#pragma once
#include "GameStates/gxGameState.h"

class GS_Run : public gxGameState {
 public:
  explicit GS_Run(bool restart);
  int isKindOf(int id) override { return id == STATE_RUN; }
  void Update() override;
  void UpdateSlowMotion() override;
  void ResetSlowMotion() override;
  void UpdateCarsConstFPS() override;
  void SavePositionConstFPS() override;
  void updateReplay(bool after) override;

 protected:
  bool m_restart;
};

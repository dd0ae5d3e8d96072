// The hidden developer menu. (First form.)
#pragma once
#include "GameStates/gxGameState.h"

class GS_CheatMenu : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_CHEAT_MENU; }
  void Update() override;
};

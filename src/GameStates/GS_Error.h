// The fallback state: shows nothing, answers nothing, does nothing. Owned by Game.
#pragma once
#include "GameStates/gxGameState.h"

class GS_Error : public gxGameState {
 public:
  void Update() override;
};

// The in-race money ticker. (First form: the object the level loading makes; its queue
// comes with the points and HUD.)
#pragma once

class CMoneyQueue {
 public:
  CMoneyQueue() = default;
  virtual ~CMoneyQueue() = default;
};

// Race points and money. (First form.)
#pragma once

class PointSystem {
 public:
  PointSystem();
  ~PointSystem();
  void ClearEvents();

  int m_moneyPerPoint = 1;
};

// Float trigonometric tables built at start-up. (First form.)
#pragma once

class CMath {
 public:
  void Init();
  void Cleanup();

  static CMath* g_mathObject;
};

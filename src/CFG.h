// The compiled-in tunables. (First form.)
#pragma once

class CFG {
 public:
  static int Parse();
};

// Debug property list. (First form.)
#pragma once

class CProperty {
 public:
  static void ReleaseMemory();
  static unsigned char enabled;
};

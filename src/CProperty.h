// Debug property list. (First form: the cursor over an empty registry.)
#pragma once

class CProperty {
 public:
  static void ReleaseMemory();
  static int GoToFirstProperty();
  static int NextProperty(bool filter);
  static int PrevProperty(bool filter);
  static int IncCurrent();
  static int DecCurrent();
  static int NextCategory();
  static int PrevCategory();

  static unsigned char enabled;
  static int s_currentProperty;
  static int s_currentCategory;
};

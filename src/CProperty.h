// Developer's editor of integer tunables: a registry of named properties in four
// categories, a cursor over them and an overlay showing the one under the cursor. Nothing
// registers a property in the shipped game, so every operation also works on an empty
// registry (cursor 0, no property, values 0).
#pragma once

class CProperty {
 public:
  static constexpr int kMaxProps = 1000;
  static constexpr int kCategories = 4;

  // Registers itself (refused, logged, past kMaxProps) and moves the cursor to the first
  // property of the current category.
  CProperty(int category, const char* description, const char* name, int value, int step, int minimum,
            int maximum);

  static void ReleaseMemory();
  static int GoToFirstProperty();
  static int NextProperty(bool filter);
  static int PrevProperty(bool filter);
  static int IncCurrent();
  static int DecCurrent();
  static int Inc(int index);
  static int Dec(int index);
  static CProperty* GetCurrentProp();
  static CProperty* GetProp(int index);
  static int NextCategory();
  static int PrevCategory();
  static const char* GetCurrentCategoryName();
  static void DrawEditableProperties();
  static void UpdateEditableProperties() {}
  static void AddDisplayValue(const char*, int*) {}
  static void RemoveDisplayValue(int*) {}

  int m_value;
  const char* m_description;
  const char* m_name;
  int m_category;
  int m_default;
  int m_step;
  int m_minimum;
  int m_maximum;

  static CProperty** s_props;
  static int s_numProps;
  static int s_currentProperty;
  static int s_currentCategory;
  static unsigned char enabled;
  static int* s_displayValues;
  static int s_displayValuesNum;
  static const char* const s_categoryNames[kCategories];

 private:
  static int Step(int from, int delta, bool filter);
};

// Overlay placement in pixels.
extern int _EDIT_CONST_X;
extern int _EDIT_CONST_Y;
extern int _EDIT_CONST_DY;

#include "CProperty.h"

unsigned char CProperty::enabled = 0;
int CProperty::s_currentProperty = 0;
int CProperty::s_currentCategory = 0;

// Not built yet: the registry, which stays empty; the cursor and value operations act as
// on an empty registry (cursor 0, no value).
void CProperty::ReleaseMemory() {}
int CProperty::GoToFirstProperty() { return s_currentProperty = 0; }
int CProperty::NextProperty(bool) { return s_currentProperty; }
int CProperty::PrevProperty(bool) { return s_currentProperty; }
int CProperty::IncCurrent() { return 0; }
int CProperty::DecCurrent() { return 0; }

int CProperty::NextCategory() { return s_currentCategory = (s_currentCategory + 1) % 4; }
int CProperty::PrevCategory() { return s_currentCategory = (s_currentCategory + 3) % 4; }

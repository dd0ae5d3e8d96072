/*
 * Keeps a registry of named integer settings that can be browsed, changed and shown on screen.
 * Each constructor enters its object in a shared static array, which the first one allocates. The
 * browsing functions move a current index through that array, and the stepping functions change a
 * value within its limits. ReleaseMemory deletes the registered objects themselves, so they must
 * come from new and must not be used afterwards.
 */
#include "CProperty.h"

#include <cstdio>
#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Sprite.h"
#include "SpriteManager.h"

CProperty** CProperty::s_props = nullptr;
int CProperty::s_numProps = 0;
int CProperty::s_currentProperty = 0;
int CProperty::s_currentCategory = 0;
unsigned char CProperty::enabled = 0;
int* CProperty::s_displayValues = nullptr;
int CProperty::s_displayValuesNum = 0;
const char* const CProperty::s_categoryNames[kCategories] = {"Property Display", "General", "General Offsets",
                                                             "Cheats"};

int _EDIT_CONST_X = 180;
int _EDIT_CONST_Y = 70;
int _EDIT_CONST_DY = 15;

namespace {
constexpr int kDebugFont = 13;
}

CProperty::CProperty(int category, const char* description, const char* name, int value, int step, int minimum,
                     int maximum)
    : m_value(value),
      m_description(description),
      m_name(name),
      m_category(category),
      m_default(value),
      m_step(step),
      m_minimum(minimum),
      m_maximum(maximum) {
  if (!s_props) {
    s_props = new (std::nothrow) CProperty*[kMaxProps];
    if (!s_props) return;
  }
  // The registry is a fixed array: a property past it stays unregistered.
  if (s_numProps >= kMaxProps) {
    // The condition is already known to be false here; the macro serves for its log line.
    GAME_ASSERT(s_numProps < kMaxProps);
    return;
  }
  s_props[s_numProps++] = this;
  // Each registration puts the current index back on the first property of the current category.
  GoToFirstProperty();
}

void CProperty::ReleaseMemory() {
  if (s_props) {
    for (int i = 0; i < s_numProps; ++i) delete s_props[i];
    delete[] s_props;
    s_props = nullptr;
  }
  // With the pointer null and the count zero, a property constructed later starts a new registry.
  // The current category is kept.
  s_numProps = 0;
  s_currentProperty = 0;
  delete[] s_displayValues;
  s_displayValues = nullptr;
  s_displayValuesNum = 0;
}

int CProperty::GoToFirstProperty() {
  // Stays 0 when no property belongs to the category, so the current one may then be of another
  // category.
  s_currentProperty = 0;
  for (int i = 0; s_props && i < s_numProps; ++i)
    if (s_props[i]->m_category == s_currentCategory) {
      s_currentProperty = i;
      break;
    }
  return s_currentProperty;
}

// With the filter on, walks until the category matches or it is back at from, so it always ends.
// With five properties, matches at 1 and 4 and delta 1, a start at 1 passes 2 and 3 and stops at
// 4. The modulo makes a step back from 0 land on the last one.
int CProperty::Step(int from, int delta, bool filter) {
  const int n = s_numProps;
  if (!s_props || n <= 0) return s_currentProperty = 0;
  if (from < 0 || from >= n) from = 0;
  int c = ((n + from + delta) % n + n) % n;
  if (filter && s_props[c]->m_category != s_currentCategory && c != from) {
    while (c != from) {
      c = ((n + c + delta) % n + n) % n;
      if (s_props[c]->m_category == s_currentCategory) break;
    }
  }
  return s_currentProperty = c;
}

int CProperty::NextProperty(bool filter) { return Step(s_currentProperty, 1, filter); }
int CProperty::PrevProperty(bool filter) { return Step(s_currentProperty, -1, filter); }

CProperty* CProperty::GetProp(int index) {
  if (!s_props || index < 0 || index >= s_numProps) return nullptr;
  return s_props[index];
}

CProperty* CProperty::GetCurrentProp() { return GetProp(s_currentProperty); }

int CProperty::Inc(int index) {
  CProperty* p = GetProp(index);
  if (!p) return 0;
  // Stops at the limit instead of refusing the step: 95 with step 10 and maximum 100 becomes 100.
  p->m_value = p->m_value + p->m_step > p->m_maximum ? p->m_maximum : p->m_value + p->m_step;
  return p->m_value;
}

int CProperty::Dec(int index) {
  CProperty* p = GetProp(index);
  if (!p) return 0;
  p->m_value = p->m_value - p->m_step < p->m_minimum ? p->m_minimum : p->m_value - p->m_step;
  return p->m_value;
}

int CProperty::IncCurrent() { return Inc(s_currentProperty); }
int CProperty::DecCurrent() { return Dec(s_currentProperty); }

// Only the category changes; the current property stays until GoToFirstProperty or a step moves
// it.
int CProperty::NextCategory() { return s_currentCategory = ((s_currentCategory + 1) % kCategories + kCategories) % kCategories; }
// Adding 3 is one step back only while kCategories is 4: 0 becomes 3 and 2 becomes 1.
int CProperty::PrevCategory() { return s_currentCategory = ((s_currentCategory + 3) % kCategories + kCategories) % kCategories; }

const char* CProperty::GetCurrentCategoryName() {
  const int c = s_currentCategory;
  return s_categoryNames[c >= 0 && c < kCategories ? c : 0];
}

void CProperty::DrawEditableProperties() {
  if (!enabled || !s_props) return;
  const int fontIndex = g_pMainGameClass ? g_pMainGameClass->GetLanguageFontIndex(kDebugFont) : kDebugFont;
  Sprite* font = CSingleton<SpriteManager>::GetInstance()->GetSprite(fontIndex, 0);
  if (!font) return;
  // Opened to the full screen so that a smaller clip left by earlier drawing cannot cut the text.
  if (g_pLib3D) g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  const CProperty* p = GetCurrentProp();
  char line[256];
  for (int k = 0; k < 5; ++k) {
    switch (k) {
      case 0: snprintf(line, sizeof line, "categ= %s", GetCurrentCategoryName()); break;
      case 1: snprintf(line, sizeof line, "var= %s", p && p->m_name ? p->m_name : ""); break;
      case 2: snprintf(line, sizeof line, "desc= %s", p && p->m_description ? p->m_description : ""); break;
      case 3: snprintf(line, sizeof line, "Val=%d, def=%d", p ? p->m_value : 0, p ? p->m_default : 0); break;
      default:
        snprintf(line, sizeof line, "step=%d, min=%d, max=%d", p ? p->m_step : 0, p ? p->m_minimum : 0,
                 p ? p->m_maximum : 0);
        break;
    }
    // With the starting constants the five lines sit at y 70, 85, 100, 115 and 130.
    font->DrawPage(line, _EDIT_CONST_X, _EDIT_CONST_Y + k * _EDIT_CONST_DY, 0, 0);
  }
}

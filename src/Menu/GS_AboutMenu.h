// The credits: a column of texts and logos that rises by itself, can be pushed faster or
// back with a finger, and starts again from the bottom once it has run out.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_AboutMenu : public GS_MainMenu {
 public:
  static constexpr int kVersionString = 1453;
  static constexpr int kLogoCount = 16;

  GS_AboutMenu(int title, int firstString, int lastString);

  int isKindOf(int id) override { return id == STATE_ABOUT; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;

  // The version line: the first "%s" of the format becomes the version, everything else is
  // copied as it stands. Bounded by capacity.
  static void FormatVersionLine(const unsigned short* format, const char* version, unsigned short* out, int capacity);
  // The bottom the column starts from.
  static int StartY();

  int m_columnY = 0;  // screen y of the first line
  int m_firstString = 0;
  int m_lastString = 0;
  int m_offset = 0;  // pixels a frame the finger adds to the rise
  bool m_touching = false;
  int m_velocity = 0;
  int m_offsetLow = 0;
  int m_offsetHigh = 0;

 private:
  int m_title;
};

extern MenuItem aboutMenuItems[1];

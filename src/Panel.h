// The modal message box: a state pushed over the screen that asks, showing a text and one
// or two buttons over the state below (which it keeps drawing, and keeps running for a
// race). The chosen button is written into an int the asking state owns.
#pragma once

#include "GameStates/RectEntry.h"
#include "GameStates/gxGameState.h"

class Sprite;

class CPanel : public gxGameState {
 public:
  static constexpr int kTextUnits = 1026;
  // Wrap table entries: at most (40 - 1) / 2 = 19 lines are drawn.
  static constexpr int kWrapEntries = 40;
  static constexpr int kAnimFrames = 10;
  // Answers written through the result pointer.
  enum { kOpen = 0, kButton0 = 1, kButton1 = 2, kButton2 = 3, kButton3 = 4 };

  CPanel();
  ~CPanel() override;

  int isKindOf(int id) override { return id == STATE_PANEL; }
  void Update() override;
  void Render() override;
  void Resume() override;
  void ProcessOnMouseButtonDown() override { m_touchDown = true; }
  void ProcessOnMouseButtonUp() override { m_touchDown = false; }

  // type: 0 one button, 1 two buttons, 2 one button labelled otherwise, 3 one button with
  // the text left-aligned. The text is copied (at most kTextUnits - 1 units).
  void SetActive(int type, const unsigned short* text, int* result);
  void ResumeMe();
  void SetReturnValue(int n);

  void SetVpDiffPortrait(int x, int y) {
    m_vpDiffPortrait[0] = x;
    m_vpDiffPortrait[1] = y;
  }
  void SetVpDiffLandscape(int x, int y) {
    m_vpDiffLandscape[0] = x;
    m_vpDiffLandscape[1] = y;
  }

  bool m_active = false;
  int m_type = 0;
  int m_phase = 0;
  int m_frames = 0;
  unsigned short m_text[kTextUnits] = {};
  int* m_result = nullptr;
  int m_panelX = 0;
  int m_panelY = 0;
  RectEntry m_buttons[4] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  bool m_touchDown = false;
  // Viewport offsets and the viewport made from them; nothing reads them.
  int m_vpDiffPortrait[2] = {};
  int m_vpDiffLandscape[2] = {};
  int m_viewport[4] = {};

 private:
  // The state under the panel: the one below it when it is on top, else the top one.
  gxGameState* StateBelow() const;
  bool RaceOnStack() const;
  Sprite* ButtonSprite() const;
  void Close(int answer, int sound, bool unlessPlaying);
  void PopSelf();
  void DrawLabel(Sprite* font, int stringId, const RectEntry& box, float top, float bottom);
};

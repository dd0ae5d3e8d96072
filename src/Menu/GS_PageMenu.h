// The help pages: one hint a page, a heading over bullet lines, stepped with two arrows
// through pages first to end - 1 (page 1 is never shown), and a done row.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_PageMenu : public GS_MainMenu {
 public:
  static constexpr int kPageCount = 21;
  enum { kRowPrevious = 1352, kRowNext = 1353 };

  GS_PageMenu(int title, int firstPage, int endPage);

  int isKindOf(int id) override { return id == STATE_PAGE; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;

  // Page p's heading string, its number of line strings and line i (1-based) of it; -1 and
  // 0 for a page outside 0-20.
  static int HeadingId(int page);
  static int LineCount(int page);
  static int LineId(int page, int line);
  // The page's text: a bullet (string 118) and three spaces before each line string that is
  // not empty, the lines apart by an empty line (a single break in language 5 on pages of
  // more than three lines). Bounded by capacity; the number of lines taken.
  static int BuildPageText(int page, bool language5, unsigned short* out, int capacity);

  int m_firstPage = 0;
  int m_page = 0;
  int m_endPage = 0;
  // The page whose text m_pageText holds (-1 none).
  int m_pageShown = -1;

 private:
  int m_title;
  unsigned short m_pageText[kTextUnits] = {};
};

extern MenuItem pageMenuItems[3];

// Where the interface tutorial puts its title and text inside the box.
#pragma once

struct TutorialTextLayout {
  int spacing;  // the body font's line spacing for the frame
  int x;        // of the title and the text
  int titleY;
  int textTop;
};

// lines: the text's line count in the body font; hA, hB: the body and title fonts' line
// heights; sB: the title font's line spacing; (cx, cy): the box's centre.
TutorialTextLayout LayoutTutorialText(int language, int lines, int hA, int hB, int sB, int cx, int cy);

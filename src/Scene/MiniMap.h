// The race's small map. (First form: the style every minimap draws with, which the visual
// options write; the map itself comes with the race interface.)
#pragma once

class CMiniMap {
 public:
  // 0 none, 1 the level's map picture, 2 the road outline around the player.
  static int m_MinimapStyle;
};

// The small map of the in-race interface. Style 1 shows the level's map picture (a sprite
// of the level's package) with a dot per car placed by scaling world positions; style 2 a
// 100 x 100 box in which the road's sides are drawn around the player's car, turned so that
// the player always drives upward, with dots for the other cars; style 0 nothing. Dots are
// frames 10 (another car) and 11 (the player's) of general sprite 3.
#pragma once

#include <cstdint>

#include "Physics/Vector4s.h"

class CCar;
class CMatrix44;
class RoadStruct;

class CMiniMap {
 public:
  enum { STYLE_NONE = 0, STYLE_PICTURE = 1, STYLE_ROAD = 2 };
  static constexpr int kDotSprite = 3;
  static constexpr int kCarDotFrame = 10, kPlayerDotFrame = 11;
  static constexpr int kBoxSize = 100;
  static constexpr int kUnitsPerPixel = 200;  // style 2, after the 160/256 scale
  // Colours (0xAARRGGBB) of style 2.
  static constexpr unsigned kBoxColour = 0x44000000, kSideColour = 0xFF888888, kRoadColour = 0xFFFFFFFF,
                            kStartColour = 0xFF0000FF;

  CMiniMap();
  virtual ~CMiniMap();
  CMiniMap(const CMiniMap&) = delete;
  CMiniMap& operator=(const CMiniMap&) = delete;

  // Keeps the road, the start section and the style, places the map for the style and
  // asks the sprite manager for the scene record's map picture; 0.
  virtual int Init(const RoadStruct* road, int startSection, int sceneNumber, int style);
  // Draws the map in the style in force with the player's car and the race's racers.
  virtual void Render(const CCar* player, CCar** cars, int count);

  // Style 2's pieces. A road piece from `section` to `section + step`: its two sides, the
  // road between them and the start marker; whether a side was drawn.
  bool DrawRoadSide(int section, int step, const Vector4s& centre, const CMatrix44& m);
  // A side in map units onto the box (outA, outB the clipped screen points); whether any of
  // it is inside.
  bool DrawRoadLine(const Vector4s& a, const Vector4s& b, unsigned colour, Vector2s& outA, Vector2s& outB);
  // Cohen-Sutherland in integers: whether any of a-b lies in the box; a and b are moved to
  // the box's edges.
  bool ClipLine(Vector2s& a, Vector2s& b, const Vector2s& min, const Vector2s& max);
  // Whether a dot at (x, y) would reach past the box's edges (then it is not drawn).
  bool ClipArc(int x, int y);

  void SetPlayerCarDotColor(uint16_t colour) { m_playerDotColor = colour; }
  uint16_t GetPlayerCarDotColor() const { return m_playerDotColor; }

  // The style of every minimap: 0 none, 1 picture, 2 road outline (the options may change
  // it during a race).
  static int m_MinimapStyle;

  int m_mapSprite = -1;
  int m_package = 0;
  int m_mapX = 0, m_mapY = 0;
  const RoadStruct* m_road = nullptr;
  // Neither colour is drawn: dots are sprite frames.
  uint16_t m_playerDotColor = 0x07E0;
  uint16_t m_dotColors[8];
  int m_startSection = 0;

 private:
  void PlaceFor(int style);
  void RenderPicture(const CCar* player, CCar** cars, int count);
  void RenderRoad(const CCar* player, CCar** cars, int count);
};

// Cohen-Sutherland's out code: 1 when p.y > max.y, else 2 when p.y < min.y; plus 4 when
// p.x > max.x, else 8 when p.x < min.x.
int ComputeOutCode(const Vector2s& p, const Vector2s& min, const Vector2s& max);

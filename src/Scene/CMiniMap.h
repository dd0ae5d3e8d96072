// The minimap of the race. (First form: what the level loading calls; drawing comes with
// the scene periphery.)
#pragma once

class CCar;
class RoadStruct;

class CMiniMap {
 public:
  CMiniMap() = default;
  virtual ~CMiniMap() = default;
  // Keeps the road, the scene and the style; 0.
  virtual int Init(const RoadStruct* road, int, int sceneId, int style);
  // The map with the player and the cars (not built yet: draws nothing).
  virtual void Render(const CCar* player, CCar** cars, int count);

  // The style read when the minimap is drawn: 0 none, 1 picture, 2 road outline.
  static int m_MinimapStyle;
  const RoadStruct* m_road = nullptr;
  int m_sceneId = 0;
};

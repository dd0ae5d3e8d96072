#include "Scene/CMiniMap.h"

int CMiniMap::m_MinimapStyle = 0;

int CMiniMap::Init(const RoadStruct* road, int, int sceneId, int style) {
  m_road = road;
  m_sceneId = sceneId;
  m_MinimapStyle = style;
  return 0;
}

void CMiniMap::Render(const CCar*, CCar**, int) {}

/*
 * Defines the one shared minimap style, which starts as the map picture.
 */
#include "Scene/MiniMap.h"

int CMiniMap::m_MinimapStyle = 1;

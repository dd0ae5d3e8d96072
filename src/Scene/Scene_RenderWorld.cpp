// The race render's world pieces around the cars. (Not built yet: the rank-badge texture is
// whatever the scene holds, none until the race render fetches it.)
#include "Scene/Scene.h"

Texture* Scene::GetRankTexture() { return m_rankTexture; }

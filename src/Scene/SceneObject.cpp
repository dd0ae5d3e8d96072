#include "Scene/SceneObject.h"

#include "Lib3D/Animation/CAniObj.h"

SceneObject::~SceneObject() { delete m_aniMgr; }

#include "Scene/CGameObject.h"

CGameObject::CGameObject() : m_pendingRemoval(false) {}
CGameObject::~CGameObject() {}

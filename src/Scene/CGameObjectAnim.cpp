#include "Scene/CGameObjectAnim.h"

int CGameObjectAnimLib::Init(int package) {
  m_package = package;
  return 0;
}

#include "Lib3D/Animation/CAniObj.h"

#include <android/log.h>

#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"

CAniObj::CAniObj() : m_meshCount(0), m_animCount(0), m_flags(0), m_vtxFmt(1), m_packageIndex(0) {}
CAniObj::~CAniObj() {}

CAniMgr::~CAniMgr() {}

CAniObj* CAniObj::LoadObj(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short,
                          bool, int size, unsigned short packIndex) {
  // The item's size bounds every read: an item too short for its type code holds nothing.
  if (!file || size < 1) return nullptr;
  const int first = file->readChar();
  if (first == TYPE_NONE_MARK) return nullptr;
  if (size < 2) return nullptr;
  const int type = first + 256 * file->readChar();

  CAniObj* obj = nullptr;
  switch (type) {
    case TYPE_DLIST_OLD:
      AssertFailed(__FILE__, "LoadObj", 63);
      [[fallthrough]];
    case TYPE_DLIST:
      obj = new (std::nothrow) CAniObjDLists(type);
      break;
    case TYPE_ANIM_OLD:
    case TYPE_ANIM_OLDER:
      AssertFailed(__FILE__, "LoadObj", 82);
      [[fallthrough]];
    case TYPE_ANIM:
    case TYPE_ANIM_V2:
      obj = new (std::nothrow) AniObj_v4(type);
      break;
    case TYPE_PARTICLES:
      obj = new (std::nothrow) ParticleSystem();
      break;
    default:
      return nullptr;
  }
  if (!obj) return nullptr;

  const bool particles = type == TYPE_PARTICLES;
  const int rc = obj->Load(file, particles ? nullptr : ids, particles ? 0 : idCount, nullptr, 0, nullptr, 0, false,
                           size - 2, packIndex);
  if (rc < 0) {
    delete obj;
    return nullptr;
  }
  return obj;
}

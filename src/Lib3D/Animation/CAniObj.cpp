/*
 * Creates models from their stored type code, creates the player that suits a loaded model, and
 * measures or patches display-list byte code. LoadObj reads the two-byte code, constructs the
 * matching class and lets its virtual Load read the rest; LoadAni later switches on GetType and
 * runs the player's Init. Both hand back either a fully initialised object or null. The
 * display-list routines share GetDListVtxSize, since the walker needs the size of a vertex to step
 * from one command to the next.
 */
#include "Lib3D/Animation/CAniObj.h"

#include <android/log.h>

#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"

CAniObj::CAniObj() : m_meshCount(0), m_animCount(0), m_flags(0), m_vtxFmt(1), m_packageIndex(0) {}
CAniObj::~CAniObj() {}

CAniMgr::~CAniMgr() {}

CAniObj* CAniObj::LoadObj(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short,
                          bool, int size, unsigned short packIndex) {
  // The item's size bounds every read: an item too short for its type code holds nothing.
  if (!file || size < 1) return nullptr;
  // Clears any earlier short read, so that the test after the type code speaks for these two bytes
  // alone.
  file->clearShortRead();
  // The code is stored low byte first, so bytes 98 and 0 give 98. The no-model mark is tested on
  // the first byte alone, before a second one is asked for.
  const int first = file->readChar();
  if (first == TYPE_NONE_MARK) return nullptr;
  if (size < 2) return nullptr;
  const int type = first + 256 * file->readChar();
  // A type code cut by the file's end would read as another code.
  if (file->shortRead()) {
    __android_log_print(ANDROID_LOG_ERROR, "CAniObj", "model item cut short in its type code");
    return nullptr;
  }

  CAniObj* obj = nullptr;
  switch (type) {
    case TYPE_DLIST_OLD:
      // Older codes trip an assert but, if execution goes on, are loaded by the same class as the
      // current ones.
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
  // Load gets the bytes left after the type code. Particle systems are given no ids.
  const int rc = obj->Load(file, particles ? nullptr : ids, particles ? 0 : idCount, nullptr, 0, nullptr, 0, false,
                           size - 2, packIndex);
  if (rc < 0) {
    delete obj;
    return nullptr;
  }
  return obj;
}

CAniMgr* CAniMgr::LoadAni(CAniObj* obj) {
  if (!obj) return nullptr;
  CAniMgr* mgr = nullptr;
  // Codes without a player, particle systems among them, end in the default case and give null.
  switch (obj->GetType()) {
    case CAniObj::TYPE_DLIST_OLD:
      AssertFailed(__FILE__, "LoadAni", 148);
      [[fallthrough]];
    case CAniObj::TYPE_DLIST:
      // Only the display-list mesh answers these codes.
      if (auto* mesh = dynamic_cast<CAniObjDLists*>(obj)) mgr = new (std::nothrow) CAniMgrDLists(mesh);
      break;
    case CAniObj::TYPE_ANIM_OLD:
    case CAniObj::TYPE_ANIM_OLDER:
      AssertFailed(__FILE__, "LoadAni", 155);
      [[fallthrough]];
    case CAniObj::TYPE_ANIM:
    case CAniObj::TYPE_ANIM_V2:
      if (auto* model = dynamic_cast<AniObj_v4*>(obj)) mgr = new (std::nothrow) AniMgr_v4(model);
      break;
    case CAniObj::TYPE_NONE_100:
      AssertFailed(__FILE__, "LoadAni", 162);
      return nullptr;
    default:
      return nullptr;
  }
  if (!mgr) return nullptr;
  // A player whose Init failed is deleted here; the model is not, and remains with the caller.
  if (mgr->Init() < 0) {
    delete mgr;
    return nullptr;
  }
  return mgr;
}

// ---------------------------------------------------------------------------------------
// The display-list byte code.

int GetDListVtxSize(GXVtxDescList* desc) {
  // Sums the bytes of the parts present. A matrix index (1), attribute 9 with a 16-bit index (2)
  // and attribute 11 with an 8-bit index (1) make 4. A null descriptor gives 0.
  int size = 0;
  for (; desc && desc->attr != 255; ++desc) {
    if (desc->type == GXINDEX_NONE) continue;
    const int a = desc->attr;
    if (a == GXATTR_PNMTXIDX) {
      size += 1;
    } else if (a == 9 || a == 10 || a == 11 || (a >= 13 && a <= 20)) {
      size += desc->type == GXINDEX_8 ? 1 : 2;
    } else if (a == GXATTR_NBT) {
      // Three indices, one each for normal, binormal and tangent.
      size += desc->type == GXINDEX_8 ? 3 : 6;
    } else if (a == GXATTR_BONE_IDX) {
      // Bone data is stored directly in the vertex: thirty one-byte slots here, and thirty
      // four-byte weights below.
      size += 30;
    } else if (a == GXATTR_BONE_WEIGHT) {
      size += 120;
    } else {
      // An unknown attribute adds nothing, so the size would be too small for the list.
      GAME_ASSERT_AT(false, "GetDListVtxSize", 220);
    }
  }
  return size;
}

void GetDListInfo(unsigned char* list, int length, GXVtxDescList* desc, int& triangles, int& vertices) {
  triangles = 0;
  vertices = 0;
  // The triangles a command yields depend on its kind as well as its vertex count. Vertices are
  // counted as drawn, so one used by two commands counts twice.
  const dlist::Stop why = dlist::Walk(list, length, GetDListVtxSize(desc), false, [&](const dlist::Command& c) {
    triangles += dlist::Triangles(c.kind, c.count);
    vertices += c.count;
  });
  GAME_ASSERT_AT(why != dlist::STOP_INVALID, "GetDListInfo", 313);
}

// Changes the list in place. The format is ORed in, so the low bits must still be clear: stamping
// 1 over 2 would leave 3.
void SetupDList(unsigned char* list, int length, GXVtxDescList* desc, int vtxFmt) {
  // Only the low three bits of a command hold the format.
  if (vtxFmt < 0 || vtxFmt > 7) {
    GAME_ASSERT(vtxFmt >= 0 && vtxFmt <= 7);
    return;
  }
  const dlist::Stop why = dlist::Walk(list, length, GetDListVtxSize(desc), false,
                                      [&](const dlist::Command& c) { list[c.offset] |= static_cast<unsigned char>(vtxFmt); });
  GAME_ASSERT_AT(why != dlist::STOP_INVALID, "SetupDList", 260);
}


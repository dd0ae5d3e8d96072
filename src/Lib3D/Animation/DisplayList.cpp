#include "Lib3D/Animation/DisplayList.h"

#include <cstring>

#include "Assert.h"

int GetDListVtxSize(GXVtxDescList* desc) {
  int size = 0;
  for (; desc && desc->attr != 255; ++desc) {
    if (desc->type == GXINDEX_NONE) continue;
    const int a = desc->attr;
    if (a == GXATTR_PNMTXIDX) {
      size += 1;
    } else if (a == 9 || a == 10 || a == 11 || (a >= 13 && a <= 20)) {
      size += desc->type == GXINDEX_8 ? 1 : 2;
    } else if (a == GXATTR_NBT) {
      size += desc->type == GXINDEX_8 ? 3 : 6;
    } else if (a == GXATTR_BONE_IDX) {
      size += 30;
    } else if (a == GXATTR_BONE_WEIGHT) {
      size += 120;
    } else {
      GAME_ASSERT_AT(false, "GetDListVtxSize", 220);
    }
  }
  return size;
}

void GetDListInfo(unsigned char* list, int length, GXVtxDescList* desc, int& triangles, int& vertices) {
  triangles = 0;
  vertices = 0;
  const dlist::Stop why = dlist::Walk(list, length, GetDListVtxSize(desc), false, [&](const dlist::Command& c) {
    triangles += dlist::Triangles(c.kind, c.count);
    vertices += c.count;
  });
  GAME_ASSERT_AT(why != dlist::STOP_INVALID, "GetDListInfo", 313);
}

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

int CountDListCommands(unsigned char* list, int length, int vtxSize) {
  int n = 0;
  const dlist::Stop why = dlist::Walk(list, length, vtxSize, false, [&](const dlist::Command&) { ++n; });
  GAME_ASSERT_AT(why != dlist::STOP_INVALID, "CountDListCommands", 964);
  return n;
}

int CountDListVerts(unsigned char* list, int length, int vtxSize) {
  int n = 0;
  const dlist::Stop why = dlist::Walk(list, length, vtxSize, false, [&](const dlist::Command& c) { n += c.count; });
  GAME_ASSERT_AT(why != dlist::STOP_INVALID, "CountDListVerts", 925);
  return n;
}

unsigned readIdx(unsigned char*& cursor, int width) {
  if (width <= 0) return 0;
  unsigned v = 0;
  for (int i = 0; i < width; ++i)
    if (i < 4) v |= static_cast<unsigned>(cursor[i]) << (8 * i);
  cursor += width;
  return v;
}

float IntAsFloat(unsigned bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

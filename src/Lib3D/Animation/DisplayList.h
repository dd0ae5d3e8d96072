// The display-list byte code that display-list meshes and animated models store their
// geometry in: runs of draw commands (a first byte, a 16-bit vertex count, that many
// vertices of the descriptor's size) with one-byte fillers between them.
//
// Every walk over a list stops at its length, at an invalid first byte and at a command
// whose 3 + n x V bytes do not fit in what is left (that command and the rest are dropped,
// logged), so no walk ever reads past the list.
#pragma once

#include <android/log.h>

#include <cstdint>

#include "IO/LittleEndian.h"
#include "Lib3D/Animation/CAniObj.h"  // GXVtxDescList, GetDListVtxSize, GetDListInfo, SetupDList


// Attribute codes of descriptors beyond those of the vertex formats.
enum {
  GXATTR_PNMTXIDX = 0,     // position-matrix index
  GXATTR_NBT = 25,         // normal, binormal, tangent
  GXATTR_BONE_IDX = 26,    // thirty bone indices
  GXATTR_BONE_WEIGHT = 27, // thirty bone weights
};

enum {
  GXINDEX_NONE = 0,
  GXINDEX_DIRECT = 1,
  GXINDEX_8 = 2,
  GXINDEX_16 = 3,
};

// Primitive kinds of a draw command.
enum {
  GXPRIM_TRIANGLES = 4,
  GXPRIM_STRIP = 5,
};

int CountDListCommands(unsigned char* list, int length, int vtxSize);
int CountDListVerts(unsigned char* list, int length, int vtxSize);
// Width bytes little-endian at the cursor (only the first four count); 0 and nothing read
// for a width of 0 or less.
unsigned readIdx(unsigned char*& cursor, int width);
float IntAsFloat(unsigned bits);

namespace dlist {

constexpr int kHeaderBytes = 3;

inline bool IsNoOp(unsigned char b) { return (b & 0xF8) == 0; }
inline bool IsDraw(unsigned char b) { return b >= 0x90 && b <= 0x9F; }
inline int KindOf(unsigned char b) { return b < 0x98 ? GXPRIM_TRIANGLES : GXPRIM_STRIP; }
// Triangles drawn by n vertices of the kind; never negative.
inline int Triangles(int kind, int n) {
  if (kind == GXPRIM_TRIANGLES) return n / 3;
  if (kind == GXPRIM_STRIP) return n > 2 ? n - 2 : 0;
  return 0;
}

enum Stop {
  STOP_END,        // the list's length reached
  STOP_INVALID,    // a first byte that is neither filler nor a draw command
  STOP_TRUNCATED,  // a command that does not fit (logged here)
  STOP_FILLER,     // a filler byte, where fillers end the walk
};

struct Command {
  int offset;  // of the command's first byte
  int kind;
  int count;
};

// Calls visit(const Command&) for every whole draw command in order; returns why the walk
// stopped and, through stopAt, where.
template <class Visit>
Stop Walk(const unsigned char* list, int length, int vtxSize, bool fillerEnds, Visit&& visit, int* stopAt = nullptr) {
  int pos = 0;
  Stop why = STOP_END;
  while (list && pos < length) {
    const unsigned char b = list[pos];
    if (IsNoOp(b)) {
      if (fillerEnds) {
        why = STOP_FILLER;
        break;
      }
      ++pos;
      continue;
    }
    if (!IsDraw(b)) {
      why = STOP_INVALID;
      break;
    }
    const int left = length - pos;
    const int count = left >= kHeaderBytes ? LittleEndian::U16(list + pos + 1) : -1;
    // 64-bit: a count of 65535 times a large vertex size stays exact.
    if (count < 0 || static_cast<int64_t>(kHeaderBytes) + static_cast<int64_t>(count) * vtxSize > left) {
      __android_log_print(ANDROID_LOG_ERROR, "DList", "command at %d of %d vertices does not fit %d bytes: dropped",
                          pos, count, left);
      why = STOP_TRUNCATED;
      break;
    }
    visit(Command{pos, KindOf(b), count});
    pos += kHeaderBytes + count * vtxSize;
  }
  if (stopAt) *stopAt = pos;
  return why;
}

}  // namespace dlist

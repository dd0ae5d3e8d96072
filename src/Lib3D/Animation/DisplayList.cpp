/*
 * Counts the draw commands or vertices of a display list by walking it with dlist::Walk, and turns
 * bytes and bit patterns into integers and floats.
 */
#include "Lib3D/Animation/DisplayList.h"

#include <cstring>

#include "Assert.h"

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
  // A width of 6 moves the cursor six bytes but keeps the first four; bytes 0x34 0x12 give 0x1234.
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

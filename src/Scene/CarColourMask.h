// The colour masks of a car package (its lib 14): which texels of a car's first paint
// texture each colour of its look recolours. An indexed lib: a 16-bit count N, N entries
// of a 32-bit offset and two unread bytes, then the items, item k at 2 + 6N + its offset:
// the side s of the first level and the byte count n (signed 32-bit each), then n bytes,
// level by level, s x s, then s/2 x s/2, down to 1 x 1. The first half of the items
// serves the race (item model - 1), the second the garage (item model - 1 + (N - 1) / 2).
#pragma once
#include <cstdint>

class LZMAFile;

struct CarColourMask {
  bool ok = false;
  int side = 0;
  int bytes = 0;
  const char* why = "";
};

// Bytes of the mip chain of a side x side mask down to 1 x 1.
int64_t CarMaskChainBytes(int side);

// Reads the mask of the model from the lib (at the file's position, libSize bytes long)
// into buffer. Refused (nothing usable in the buffer): an item outside 0..N - 1, an entry
// or item past the lib, a side that is not a power of two from 1 to 256, a count below
// the side's mip chain or above the buffer.
CarColourMask ReadCarColourMask(LZMAFile* file, int64_t libSize, int model, bool garage, unsigned char* buffer,
                                int capacity);

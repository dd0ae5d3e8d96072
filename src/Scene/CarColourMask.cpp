/*
 * Finds one model's mask in an indexed lib by reading strictly forward, and checks the item's
 * header before any mask byte reaches the caller's buffer. Each failure returns a result with ok
 * false and a reason for the log.
 */
#include "Scene/CarColourMask.h"

#include "IO/File_CNT.h"
#include "IO/ItemReader.h"

namespace {

constexpr int kMaxSide = 256;
constexpr int kEntryBytes = 6;

CarColourMask Refused(const char* why) {
  CarColourMask m;
  m.why = why;
  return m;
}

}  // namespace

// Side 4 gives 16 + 4 + 1 = 21 bytes; side 256 gives 87381.
int64_t CarMaskChainBytes(int side) {
  int64_t total = 0;
  for (int64_t s = side; s > 0; s /= 2) total += s * s;
  return total;
}

CarColourMask ReadCarColourMask(LZMAFile* file, int64_t libSize, int model, bool garage, unsigned char* buffer,
                                int capacity) {
  if (!file || !buffer) return Refused("no lib or no buffer");
  ItemReader in(file, libSize);
  const int count = in.S16();
  if (!in.ok() || count <= 0) return Refused("no entries");
  const int item = garage ? model - 1 + (count - 1) / 2 : model - 1;
  if (item < 0 || item >= count) return Refused("no item for the model");
  in.Skip(static_cast<int64_t>(kEntryBytes) * item);
  // Widened as unsigned, so an offset with its top bit set stays a large forward distance and does
  // not turn negative.
  const int64_t offset = static_cast<uint32_t>(in.S32());
  // From the end of the entry read to the item's start.
  const int64_t gap = static_cast<int64_t>(kEntryBytes) * count - (static_cast<int64_t>(kEntryBytes) * item + 4) + offset;
  if (!in.ok() || !in.Skip(gap)) return Refused("entry or item past the lib");
  const int32_t side = in.S32();
  const int32_t bytes = in.S32();
  if (!in.ok()) return Refused("item header past the lib");
  if (side < 1 || side > kMaxSide || (side & (side - 1)) != 0) return Refused("side not a power of two up to 256");
  if (bytes < CarMaskChainBytes(side)) return Refused("fewer bytes than the side's mip chain");
  if (bytes > capacity) return Refused("more bytes than the mask buffer");
  // A read that fails here may leave part of the mask in the buffer.
  if (!in.Read(buffer, bytes)) return Refused("mask bytes past the lib");
  CarColourMask m;
  m.ok = true;
  m.side = side;
  m.bytes = bytes;
  return m;
}

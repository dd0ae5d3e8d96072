/*
 * Checks a road against what its version can hold and serialises it into one entry, then packs
 * finished entries into a lib. WriteTrackEntry makes the road-wide checks first; the point,
 * section and box checks run while the bytes are being produced. Everything goes into a local
 * writer that is copied out at the end, so a failure at any stage leaves the caller's output as it
 * was.
 */
#include "content/TrackWriter.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

namespace {

constexpr int kMaxShortcuts = 50;
// The count word holds either a shortcut count (0 to 50) or, from 51 up, the main loop's point
// count itself. The two ranges must stay disjoint.
constexpr int kFirstCountBlockValue = 51;

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The remainder test also works for negative values. The range ends are -262144, stored as -32768,
// and 262136, stored as 32767; out is untouched on failure.
bool FileCoordinate(int32_t v, int16_t& out) {
  if (v % 8 != 0) return false;
  const int32_t q = v / 8;
  if (q < -32768 || q > 32767) return false;
  out = static_cast<int16_t>(q);
  return true;
}

// Writes the points of all the sections first, then the attributes of all the sections, so the two
// loops can't be merged.
bool WriteSections(ByteWriter& w, int version, const std::vector<TrackSection>& sections, std::string* error) {
  for (const TrackSection& s : sections)
    for (const TrackPoint& p : s.points) {
      int16_t x, y, z;
      if (!FileCoordinate(p.x, x) || !FileCoordinate(p.y, y) || !FileCoordinate(p.z, z))
        return Fail(error, "a section point is not a multiple of 8 within 16 bits after / 8");
      w.i16(x);
      w.i16(y);
      w.i16(z);
    }
  for (const TrackSection& s : sections) {
    if (version >= 5) {
      if (version < 7 && s.kind != 0) return Fail(error, "section kinds need version 7");
      w.u8(s.surfaceHigh);
      w.u8(s.surfaceLow);
      w.i8(s.tag);
      if (version >= 7) w.u8(s.kind);
    } else {
      // Older versions have one zero byte here, so values that would be lost are refused instead
      // of dropped.
      if (s.surfaceHigh || s.surfaceLow || s.tag || s.kind)
        return Fail(error, "surfaces, tags and kinds need version 5");
      w.u8(0);
    }
  }
  return true;
}

// At 9 points a section, 7281 sections (65529 points) is the most a 16-bit count can hold.
uint32_t Points(size_t sections) { return static_cast<uint32_t>(sections * 9); }

}  // namespace

bool WriteTrackEntry(const TrackRoad& road, std::vector<uint8_t>& out, std::string* error) {
  const int v = road.version;
  if (v < 0 || v > 7) return Fail(error, "versions are 0 to 7");
  if (road.main.empty()) return Fail(error, "the main loop needs a section");
  const size_t shortcuts = road.shortcuts.size();
  if (shortcuts > kMaxShortcuts) return Fail(error, "at most 50 shortcuts");
  if (Points(road.main.size()) > 0xFFFF) return Fail(error, "the main loop's point count exceeds 16 bits");
  size_t total = road.main.size();
  for (const auto& s : road.shortcuts) {
    if (Points(s.size()) > 0xFFFF) return Fail(error, "a shortcut's point count exceeds 16 bits");
    total += s.size();
  }
  if (v == 0) {
    if (shortcuts) return Fail(error, "version 0 has no shortcuts");
    // Version 0 writes no version word, so its entry opens with this count; 51 or more can't be
    // mistaken for a version from 1 to 7.
    if (Points(road.main.size()) < kFirstCountBlockValue)
      return Fail(error, "a version 0 main loop has 51 points or more");
    if (!road.boxes.empty()) return Fail(error, "version 0 has no boxes");
  }
  if (!road.gates.empty() && (v < 4 || road.gates.size() != shortcuts))
    return Fail(error, "gates need version 4 and one pair per shortcut");
  if (road.boxes.size() > 0xFFFF) return Fail(error, "at most 65535 boxes");

  ByteWriter w;
  // Six sections give 54 points and can take the short form; five give 45, which would read as a
  // shortcut count, so they get the block.
  const bool compact = shortcuts == 0 && !road.countBlock && Points(road.main.size()) >= kFirstCountBlockValue;
  if (v > 0) w.u16(static_cast<uint16_t>(v));
  if (compact || v == 0) {
    w.u16(static_cast<uint16_t>(Points(road.main.size())));
  } else {
    // A main loop of 10 sections with one shortcut of 4 writes 1, 126, 90; the shortcut's own 36
    // follows later, just before its sections.
    w.u16(static_cast<uint16_t>(shortcuts));
    w.i32(static_cast<int32_t>(Points(total)));
    w.u16(static_cast<uint16_t>(Points(road.main.size())));
  }
  if (!WriteSections(w, v, road.main, error)) return false;
  for (const auto& s : road.shortcuts) {
    w.u16(static_cast<uint16_t>(Points(s.size())));
    if (!WriteSections(w, v, s, error)) return false;
  }
  if (v >= 1) {
    w.u16(static_cast<uint16_t>(road.boxes.size()));
    for (const TrackBox& b : road.boxes) {
      if (b.kind > 127) return Fail(error, "box kinds are 0 to 127");
      if (v < 3 && b.kind) return Fail(error, "box kinds need version 3");
      if (v < 6 && b.zeroRadius) return Fail(error, "zero-radius boxes need version 6");
      for (const TrackPoint& c : b.corners) {
        if (v < 2 && c.y != 0) return Fail(error, "box heights need version 2");
        // Box corners are stored as full 32-bit values, without the division by 8 that section
        // points get.
        w.i32(c.x);
        if (v >= 2) w.i32(c.y);
        w.i32(c.z);
      }
      if (v >= 3) w.u8(static_cast<uint8_t>(b.kind | (b.zeroRadius ? 0x80 : 0)));
    }
  }
  if (v >= 4)
    for (size_t s = 0; s < shortcuts; ++s) {
      // No gate count is written: the number of pairs is the shortcut count, so absent gates must
      // still be filled with zeros.
      const TrackGate g = road.gates.empty() ? TrackGate() : road.gates[s];
      w.i32(g.a);
      w.i32(g.b);
    }
  out = w.data();
  return true;
}

std::vector<uint8_t> WriteTrackLib(const std::vector<std::vector<uint8_t>>& entries) {
  // Starts with one default item as entry 0, which shifts entries[0] to entry 1.
  std::vector<IndexedItem> items(1);
  for (const auto& e : entries) {
    IndexedItem item;
    item.data = e;
    items.push_back(item);
  }
  return WriteIndexedSubFile(items);
}

}  // namespace content

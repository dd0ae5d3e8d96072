// A small writer of "replay.sav", laid out from the file's description (never from the
// engine's reader): the header for n racers and frame blocks built from records. For the
// fuzz corpus, the corrupt-file tests and the byte-exact expectations of the recorder.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kvtest::replayfile {

// Little-endian bytes.
class Bytes {
 public:
  void U8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
  void I16(int v) {
    U8(static_cast<uint32_t>(v) & 0xFF);
    U8((static_cast<uint32_t>(v) >> 8) & 0xFF);
  }
  void I32(int64_t v) {
    for (int k = 0; k < 4; ++k) U8((static_cast<uint64_t>(v) >> (8 * k)) & 0xFF);
  }
  void F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    I32(bits);
  }
  void Append(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
  std::vector<uint8_t> data;
};

struct Header {
  int frames = 0;
  int sceneId = 1;
  int view = 0;
  int racers = 1;
  uint8_t carIds[8] = {};
  uint8_t aspects[8][49] = {};
  int lastRun = -1;
  std::vector<std::pair<int, int>> runs;  // value, length; entries past them are 0
  // Ten start values (x, y, z, set 0 a b c, set 1 a b, set 2 a b) and a record count.
  int racerStarts[8][11] = {};
  int trafficStarts[20][11] = {};
  int policeStarts[7][11] = {};
  float camera[10] = {};
};

// 241,245 + 94 n bytes.
inline std::vector<uint8_t> WriteHeader(const Header& h) {
  Bytes b;
  b.I32(h.frames);
  b.I32(h.sceneId);
  b.I32(h.view);
  b.U8(static_cast<uint32_t>(h.racers));
  for (int i = 0; i < h.racers && i < 8; ++i) {
    b.U8(h.carIds[i]);
    for (uint8_t v : h.aspects[i]) b.U8(v);
  }
  b.I32(h.lastRun);
  for (int k = 0; k < 30000; ++k) b.I32(k < static_cast<int>(h.runs.size()) ? h.runs[k].first : 0);
  for (int k = 0; k < 30000; ++k) b.I32(k < static_cast<int>(h.runs.size()) ? h.runs[k].second : 0);
  auto starts = [&b](const int (&s)[11]) {
    for (int v : s) b.I32(v);
  };
  for (int i = 0; i < h.racers && i < 8; ++i) starts(h.racerStarts[i]);
  for (const auto& s : h.trafficStarts) starts(s);
  for (const auto& s : h.policeStarts) starts(s);
  for (float v : h.camera) b.F32(v);
  return b.data;
}

// One car's record: fields are written only when their flag is set.
struct Record {
  int frame = 0;
  uint32_t flags = 0;
  int pos[3] = {};
  int rot1[2] = {};
  int rot2[2] = {};
  int rot0[3] = {};
  int crash[4] = {};
  int packed = 0;   // racers: types 1-4; traffic: type 1
  int word56 = 0;   // racers: types 5 and 6; others: the reserved word
  int param7 = 0;
  int param8 = 0, param9 = 0;
};

// Rotation sets 1 and 2, 16 bits a value in every record.
inline void WriteSets12(Bytes& b, const Record& r) {
  if (r.flags & 0x200) b.I16(r.rot1[0]);
  if (r.flags & 0x100) b.I16(r.rot1[1]);
  if (r.flags & 0x800) b.I16(r.rot2[0]);
  if (r.flags & 0x400) b.I16(r.rot2[1]);
}

// The crash orientation, the packed word and the word of types 5 and 6, in every record.
inline void WriteCrashAndWords(Bytes& b, const Record& r) {
  if (r.flags & 0x4000)
    for (int v : r.crash) b.I32(v);
  if (r.flags & (0x2 | 0x1 | 0x1000 | 0x2000)) b.I32(r.packed);
  if (r.flags & 0x8000) b.I32(r.word56);
}

// Racer record: 16-bit frame, 32-bit flags, 16-bit positions and rotations.
inline void WriteRacer(Bytes& b, const Record& r) {
  b.I16(r.frame);
  b.I32(r.flags);
  if (r.flags & 0x80) b.I16(r.pos[0]);
  if (r.flags & 0x40) b.I16(r.pos[1]);
  if (r.flags & 0x20) b.I16(r.pos[2]);
  WriteSets12(b, r);
  if (r.flags & 0x10) b.I16(r.rot0[0]);
  if (r.flags & 0x08) b.I16(r.rot0[1]);
  if (r.flags & 0x04) b.I16(r.rot0[2]);
  WriteCrashAndWords(b, r);
  if (r.flags & 0x10000) b.I32(r.param7);
  if (r.flags & 0x20000) {
    b.I32(r.param8);
    b.I32(r.param9);
  }
}

// Traffic and police record: 16-bit flags, 32-bit position changes, set 0 value a a byte.
inline void WriteOther(Bytes& b, const Record& r) {
  b.I16(r.frame);
  b.I16(static_cast<int>(r.flags & 0xFFFF));
  if (r.flags & 0x80) b.I32(r.pos[0]);
  if (r.flags & 0x40) b.I32(r.pos[1]);
  if (r.flags & 0x20) b.I32(r.pos[2]);
  WriteSets12(b, r);
  if (r.flags & 0x10) b.U8(static_cast<uint32_t>(r.rot0[0]) & 0xFF);
  if (r.flags & 0x08) b.I16(r.rot0[1]);
  if (r.flags & 0x04) b.I16(r.rot0[2]);
  WriteCrashAndWords(b, r);
}

struct Block {
  std::vector<std::pair<int, Record>> racers;   // slot 0-7
  std::vector<std::pair<int, Record>> traffic;  // slot 0-19
  std::vector<std::pair<int, Record>> police;   // slot 0-36
  int cameraFrame = 0;
  uint32_t cameraFlags = 0;
  float camera[10] = {};
  int eventFrame = 0;
  std::vector<std::pair<int, int>> events;  // type, value
  // Masks as written when not -1 (bad data): racers, traffic, police 0-6, police 7-36.
  int64_t forcedMasks[4] = {-1, -1, -1, -1};
  int forcedEventCount = -1;
};

inline std::vector<uint8_t> WriteBlock(const Block& k) {
  Bytes b;
  auto group = [&b](const std::vector<std::pair<int, Record>>& cars, int first, int count, bool racer, int64_t forced) {
    uint32_t mask = 0;
    for (const auto& c : cars)
      if (c.first >= first && c.first < first + count) mask |= 1u << (c.first - first);
    b.I32(forced >= 0 ? forced : mask);
    for (int i = 0; i < count; ++i)
      for (const auto& c : cars)
        if (c.first == first + i) racer ? WriteRacer(b, c.second) : WriteOther(b, c.second);
  };
  group(k.racers, 0, 8, true, k.forcedMasks[0]);
  group(k.traffic, 0, 20, false, k.forcedMasks[1]);
  group(k.police, 0, 7, false, k.forcedMasks[2]);
  group(k.police, 7, 30, false, k.forcedMasks[3]);
  b.I16(k.cameraFrame);
  b.I16(static_cast<int>(k.cameraFlags));
  for (float v : k.camera) b.F32(v);
  b.I16(k.eventFrame);
  b.U8(static_cast<uint32_t>(k.forcedEventCount >= 0 ? k.forcedEventCount : static_cast<int>(k.events.size())));
  for (const auto& e : k.events) {
    b.I32(e.first);
    b.I32(e.second);
  }
  return b.data;
}

// A block where nothing moved: four zero masks, the camera record, the event record.
inline Block EmptyBlock(int frame) {
  Block k;
  k.cameraFrame = k.eventFrame = frame;
  return k;
}

}  // namespace kvtest::replayfile

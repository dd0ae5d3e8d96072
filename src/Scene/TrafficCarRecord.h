// What the traffic cars and the road-block cars take of a car record in lib 2 of package 0:
// the gear table and the handling, camera and shake blocks are read past; the mass, the
// class, the paint presets (three values of each) and the collision mesh are kept.
#pragma once

class CCarBase;
class ItemReader;

struct TrafficCarRecord {
  static constexpr int kMaxPresets = 16;
  enum { kOk = 0, kNoLib = -1, kNoRecord = -2, kCutShort = -3, kNoMesh = -4 };
  // Lib 2 of package 0 holds the car records.
  static constexpr int kPackage = 0;
  static constexpr int kLib = 2;

  int mass = 0;
  int carClass = 2;     // 0, 1 or 3 as stored, 2 for any other value
  int presetCount = 0;  // as stored (never negative once read)
  // The first three values of each of the first kMaxPresets presets: the first as stored,
  // the second and third multiplied by 100.
  float presets[kMaxPresets][3] = {};

  // Reads record `index` of lib 2 of package 0, then its mesh into the car. A refused
  // record logs why and leaves the car without a mesh.
  int Read(int index, CCarBase& car);
  // The same over one item (the reader at its first byte).
  int Read(ItemReader& in, CCarBase& car);
};

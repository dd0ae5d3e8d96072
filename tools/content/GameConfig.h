// "gamecfg.bar" (career, points, tuning kits, unlock trees, AI values, point overrides) and
// "ia.bar" (ten AI driver profiles). All values little-endian.
//
// gamecfg.bar: an indexed sub-file of one item (i16 count, 6-byte entries), then the item:
//   u8 event rows, each 4 x i16            | u8 crime thresholds, each u16
//   u8 values, each i32 (8)                | u8 girls, each u8 level + 4 x u8 bonus
//   u8 kits, each 11 x i32 (category, type, nine values)
//   u8 completion thresholds, each i32
//   tree A, tree B: i32 nodes, each i32 level, i32 entries, entries x 3 x i32 (kind, a, b)
//   47 x i16 AI values                     | i32 overrides, each 3 x i32 (race type, event, points)
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// What the game holds of each table; the checked writer refuses more.
constexpr int kCfgEventRows = 31;
constexpr int kCfgCrimeThresholds = 5;
constexpr int kCfgSlots = 8;
constexpr int kCfgGirls = 5;
constexpr int kCfgKits = 30;
constexpr int kCfgKitTypes = 10;
constexpr int kCfgKitLevels = 3;
// Categories hold types 0-3, 4-7 and 8-9; a kit's level is its place among its type's kits.
constexpr int CfgKitCategory(int type) { return type < 4 ? 0 : type < 8 ? 1 : 2; }
constexpr int kCfgThresholds = 49;
constexpr int kCfgNodeEntries = 32;
constexpr int kCfgAiValues = 47;
constexpr int kCfgOverrides = 64;

struct CfgGirl {
  uint8_t unlockLevel = 0;
  uint8_t bonus[4] = {};
};

struct CfgKit {
  int32_t category = 0;  // 0-2: CfgKitCategory(type)
  int32_t type = 0;      // 0-9
  int32_t values[9] = {};
};

struct CfgUnlockEntry {
  int32_t kind = 0;  // 1 car, 2 tuning kit, 3 decal, 4 rims, 5 event
  int32_t a = 0;
  int32_t b = 0;
};

struct CfgUnlockNode {
  int32_t level = 0;
  std::vector<CfgUnlockEntry> entries;
  // Written in place of the entry count when set (malformed files).
  bool countOverride = false;
  int32_t count = 0;
};

struct CfgOverride {
  int32_t raceType = 0;
  int32_t event = 0;
  int32_t points = 0;
};

struct GameConfigFile {
  std::vector<std::array<int16_t, 4>> eventPoints;
  std::vector<uint16_t> crimeThresholds;
  std::vector<int32_t> slots;
  std::vector<CfgGirl> girls;
  std::vector<CfgKit> kits;
  std::vector<int32_t> thresholds;
  std::vector<CfgUnlockNode> treeA;
  std::vector<CfgUnlockNode> treeB;
  std::array<int16_t, kCfgAiValues> aiValues{};
  std::vector<CfgOverride> overrides;
  // Written in place of the counts of the i32-counted fields when set (malformed files).
  bool treeACountOverride = false, treeBCountOverride = false, overrideCountOverride = false;
  int32_t treeACount = 0, treeBCount = 0, overrideCount = 0;
};

// Byte offsets of the eleven fields in an encoded file (index, then fields 2 to 11), and
// its size, for cutting files at a field.
struct GameConfigLayout {
  std::vector<size_t> fieldStart;
  size_t size = 0;
};

// Encodes whatever it is given (one-byte counts are the vectors' sizes mod 256).
std::vector<uint8_t> EncodeGameConfig(const GameConfigFile& file, GameConfigLayout* layout = nullptr);
// The checked writer: refuses (false, with the reason) counts above the game's tables,
// kits not given type by type, three of each in their type's category (entry 3t + l is
// type t, level l), and
// completion thresholds that do not ascend.
bool WriteGameConfig(const GameConfigFile& file, std::vector<uint8_t>& out, std::string* error = nullptr);

constexpr int kAiProfileCount = 10;
constexpr int kAiProfileValues = 22;
constexpr size_t kAiFileSize = kAiProfileCount * kAiProfileValues * 2;  // 440
using AiProfile = std::array<int16_t, kAiProfileValues>;

// "ia.bar": the ten profiles, nothing before or after.
std::vector<uint8_t> WriteAiProfiles(const std::array<AiProfile, kAiProfileCount>& profiles);

}  // namespace content

/*
 * Writes the game configuration as one indexed item of ten back-to-back tables, and the AI
 * profiles as a bare run of 16-bit values. EncodeGameConfig writes what it is given, overridden
 * counts included, and can report where each table starts. WriteGameConfig checks limits and order
 * first and then calls the same encoder, so both give one layout.
 */
#include "content/GameConfig.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

namespace {

// An override changes only the number written; the nodes and entries present still follow it in
// full.
void WriteTree(ByteWriter& w, const std::vector<CfgUnlockNode>& nodes, bool countOverride, int32_t count) {
  w.i32(countOverride ? count : static_cast<int32_t>(nodes.size()));
  for (const CfgUnlockNode& node : nodes) {
    w.i32(node.level);
    w.i32(node.countOverride ? node.count : static_cast<int32_t>(node.entries.size()));
    for (const CfgUnlockEntry& e : node.entries) {
      w.i32(e.kind);
      w.i32(e.a);
      w.i32(e.b);
    }
  }
}

bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::vector<uint8_t> EncodeGameConfig(const GameConfigFile& file, GameConfigLayout* layout) {
  ByteWriter w;
  // Offsets inside the item, each noted just before its table, so a table's range includes its
  // count.
  std::vector<size_t> starts;
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.eventPoints.size()));
  for (const auto& row : file.eventPoints)
    for (int16_t v : row) w.i16(v);
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.crimeThresholds.size()));
  for (uint16_t v : file.crimeThresholds) w.u16(v);
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.slots.size()));
  for (int32_t v : file.slots) w.i32(v);
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.girls.size()));
  for (const CfgGirl& g : file.girls) {
    w.u8(g.unlockLevel);
    for (uint8_t b : g.bonus) w.u8(b);
  }
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.kits.size()));
  for (const CfgKit& k : file.kits) {
    w.i32(k.category);
    w.i32(k.type);
    for (int32_t v : k.values) w.i32(v);
  }
  starts.push_back(w.size());
  w.u8(static_cast<uint8_t>(file.thresholds.size()));
  for (int32_t v : file.thresholds) w.i32(v);
  starts.push_back(w.size());
  WriteTree(w, file.treeA, file.treeACountOverride, file.treeACount);
  starts.push_back(w.size());
  WriteTree(w, file.treeB, file.treeBCountOverride, file.treeBCount);
  starts.push_back(w.size());
  // No count precedes these values, so a reader must know their number.
  for (int16_t v : file.aiValues) w.i16(v);
  starts.push_back(w.size());
  w.i32(file.overrideCountOverride ? file.overrideCount : static_cast<int32_t>(file.overrides.size()));
  for (const CfgOverride& o : file.overrides) {
    w.i32(o.raceType);
    w.i32(o.event);
    w.i32(o.points);
  }
  // One item, its end marked by a closing entry.
  std::vector<uint8_t> bytes = WriteIndexedSubFile({IndexedItem{0, w.data()}}, true);
  // The item's bytes end the sub-file, so its start is the total less its own size. With an index
  // of 14 bytes, a table at 5 in the item is at 19 in the file.
  const size_t itemStart = bytes.size() - w.size();
  if (layout) {
    // Slot 0 is the start of the file, which puts the first table in slot 1.
    layout->fieldStart = {0};
    for (size_t at : starts) layout->fieldStart.push_back(itemStart + at);
    layout->size = bytes.size();
  }
  return bytes;
}

bool WriteGameConfig(const GameConfigFile& file, std::vector<uint8_t>& out, std::string* error) {
  // Cleared before the checks, so a refused file leaves no bytes behind.
  out.clear();
  if (file.eventPoints.size() > kCfgEventRows) return Refuse(error, "more than 31 event rows");
  if (file.crimeThresholds.size() > kCfgCrimeThresholds) return Refuse(error, "more than 5 crime thresholds");
  if (file.slots.size() > kCfgSlots) return Refuse(error, "more than 8 values");
  if (file.girls.size() > kCfgGirls) return Refuse(error, "more than 5 girls");
  if (file.kits.size() > kCfgKits) return Refuse(error, "more than 30 tuning kits");
  // Kits come grouped by type, kCfgKitLevels to each. Were that 3, kits 0 to 2 would be type 0 and
  // kit 3 type 1, each in the category CfgKitCategory gives for its type.
  for (size_t i = 0; i < file.kits.size(); ++i)
    if (file.kits[i].type != static_cast<int32_t>(i / kCfgKitLevels) ||
        file.kits[i].category != CfgKitCategory(file.kits[i].type))
      return Refuse(error, "tuning kit " + std::to_string(i) + " is not type " + std::to_string(i / kCfgKitLevels) +
                               " in category " + std::to_string(CfgKitCategory(static_cast<int>(i / kCfgKitLevels))));
  if (file.thresholds.size() > kCfgThresholds) return Refuse(error, "more than 49 completion thresholds");
  // The order is strict: 10, 20, 20 is refused. Starting at 1 lets an empty or single-entry list
  // pass.
  for (size_t i = 1; i < file.thresholds.size(); ++i)
    if (file.thresholds[i] <= file.thresholds[i - 1]) return Refuse(error, "completion thresholds do not ascend");
  for (const auto* tree : {&file.treeA, &file.treeB})
    for (const CfgUnlockNode& node : *tree)
      if (node.entries.size() > kCfgNodeEntries || node.countOverride)
        return Refuse(error, "an unlock node of more than 32 entries");
  if (file.treeACountOverride || file.treeBCountOverride || file.overrideCountOverride)
    return Refuse(error, "counts that differ from the records");
  if (file.overrides.size() > kCfgOverrides) return Refuse(error, "more than 64 point overrides");
  out = EncodeGameConfig(file);
  return true;
}

// Neither count nor separator is written; the array type fixes the number of profiles, and a
// value's position alone tells which one it belongs to.
std::vector<uint8_t> WriteAiProfiles(const std::array<AiProfile, kAiProfileCount>& profiles) {
  ByteWriter w;
  for (const AiProfile& p : profiles)
    for (int16_t v : p) w.i16(v);
  return w.data();
}

}  // namespace content

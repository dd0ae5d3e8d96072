/*
 * Packs sample car records into bytes and checks them at offsets worked out by hand, so writer and
 * layout are compared without a reader in between. The helpers U16, I32 and F32 pick little-endian
 * values out of the packed vector. The first two tests pack single records, one for field
 * positions and one for count overrides and refusals, and the last checks the index in front of
 * several records.
 */
#include "content/CarRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
// Builds on I32 and copies the bits with memcpy, since a cast would convert the integer's value
// instead of reinterpreting it.
float F32(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t u = static_cast<uint32_t>(I32(b, at));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

// Every field at its offset from the record's start, for gear counts 1, 4 and 8.
TEST(CarRecord, FieldsAtTheirOffsets) {
  for (int gears : {1, 4, 8}) {
    content::CarRecord r = content::SampleCarRecord(gears, 3, 1234);
    r.brake = 77;
    r.slideSlowdown = 55;
    r.maxSlide = 41;
    r.driftShift = 301;
    r.steerSpeed = 149;
    r.camera5[3] = 9;
    r.camera6[12] = -7;
    r.values7[1] = 2.25f;
    r.gearChangeTime = 6;
    r.shake9[1] = -4.5f;
    r.kept[15] = 0xAB;
    r.presetExtra[1] = -9;
    r.presets.push_back({});
    r.presets.back()[11] = 0.5f;
    std::vector<uint8_t> b;
    ASSERT_TRUE(content::AppendCarRecord(r, b));
    // Gears take 10 bytes each, so everything behind them shifts by g: with 4 gears, brake sits at
    // 7 + 40 = 47.
    const size_t g = 10 * gears;
    EXPECT_EQ(b[0], gears);
    EXPECT_EQ(U16(b, 1 + 10 * (gears - 1)), r.gears.back().topSpeedKmh);
    EXPECT_EQ(U16(b, 1 + 10 * (gears - 1) + 8), r.gears.back().angle);
    EXPECT_EQ(b[7 + g], 77);
    EXPECT_EQ(b[8 + g], 55);
    EXPECT_EQ(U16(b, 13 + g), 41);
    EXPECT_EQ(U16(b, 15 + g), 301);
    EXPECT_EQ(U16(b, 17 + g), 149);
    EXPECT_EQ(U16(b, 21 + g + 6), 9);
    // U16 zero-extends, so without the cast -7 would read as 65529.
    EXPECT_EQ(static_cast<int16_t>(U16(b, 29 + g + 24)), -7);
    EXPECT_FLOAT_EQ(F32(b, 55 + g + 4), 2.25f);
    EXPECT_EQ(b[63 + g], 6);
    EXPECT_FLOAT_EQ(F32(b, 65 + g + 4), -4.5f);
    EXPECT_EQ(I32(b, 73 + g), 1234);
    EXPECT_EQ(b[77 + g], 3);
    EXPECT_EQ(b[78 + g + 15], 0xAB);
    EXPECT_EQ(I32(b, 94 + g), 3);
    EXPECT_EQ(I32(b, 98 + g + 4), -9);
    EXPECT_FLOAT_EQ(F32(b, 106 + g + 48 * 2 + 44), 0.5f);
    const size_t mesh = 106 + g + 48 * 3;
    EXPECT_EQ(content::CarRecordMeshOffset(r), mesh);
    EXPECT_EQ(U16(b, mesh), 8);  // the box's eight corners
    EXPECT_EQ(b.size(), mesh + 2 + 8 * 6);
  }
}

TEST(CarRecord, OverridesAndRefusals) {
  content::CarRecord r = content::SampleCarRecord(3);
  r.gearCountOverride = -2;
  r.presetCountOverride = 0;
  std::vector<uint8_t> b;
  ASSERT_TRUE(content::AppendCarRecord(r, b));
  EXPECT_EQ(static_cast<int8_t>(b[0]), -2);
  EXPECT_EQ(I32(b, 94 + 30), 0);
  // The override of -2 is still set, so this refusal comes from the real number of gears.
  r.gears.resize(128);
  std::string error;
  EXPECT_FALSE(content::AppendCarRecord(r, b, &error));
  EXPECT_FALSE(error.empty());
  // Removes the previous cause of failure, leaving the mesh as the reason.
  r.gears.resize(2);
  r.mesh = {{1, 0, 0}};  // odd: the mesh writer refuses it
  EXPECT_TRUE(content::WriteCarLib({r}).empty());
}

// The lib: a count, an entry per record, the records in order.
TEST(CarRecord, LibIndexesEveryRecord) {
  const std::vector<content::CarRecord> records = {content::SampleCarRecord(2), content::SampleCarRecord(6)};
  const std::vector<uint8_t> lib = content::WriteCarLib(records);
  ASSERT_FALSE(lib.empty());
  EXPECT_EQ(U16(lib, 0), 2);
  // Index entries are 6 bytes, so the second starts at 8; its offset counts from the end of the
  // index, at 14.
  const uint32_t second = static_cast<uint32_t>(I32(lib, 2 + 6));
  EXPECT_EQ(I32(lib, 2), 0);
  EXPECT_EQ(lib[2 + 12 + second], 6);
}

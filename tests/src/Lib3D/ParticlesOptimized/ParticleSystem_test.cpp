// The particle-system model read from items made by the content writer: counts, the
// stored-word map and the items that cannot hold what they announce.
#include <gtest/gtest.h>

#include <memory>

#include "IO/File_CNT.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"
#include "content/ParticleSystemFile.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

// Each test turns bytes into a model through Load, narrows it with AsSystem and then reads its
// members directly.
class ParticleSystemLoadTest : public ::testing::Test {
 protected:
  // The model the factory builds from the item, or null.
  std::unique_ptr<CAniObj> Load(const std::vector<uint8_t>& item) {
    // Tests that call Load more than once reuse this name, so they count on the newest bytes being
    // the ones opened.
    assets.Add("item", item);
    LZMAFile* f = LZMAFile::Open("item");
    EXPECT_NE(f, nullptr);
    // EXPECT_NE only records the failure, and ASSERT_NE cannot be used in a function that returns
    // a value, so this line does the stopping.
    if (!f) return nullptr;
    CAniObj* obj =
        CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
    LZMAFile::Close(f);
    return std::unique_ptr<CAniObj>(obj);
  }
  // The type check is what makes the downcast valid. The result is borrowed, so the caller must
  // keep the owning pointer alive while using it.
  static ParticleSystem* AsSystem(const std::unique_ptr<CAniObj>& o) {
    return o && o->GetType() == 95 ? static_cast<ParticleSystem*>(o.get()) : nullptr;
  }
  kvtest::MemoryAssets assets;
  kvtest::LogCapture log;
};

TEST_F(ParticleSystemLoadTest, StoredWordsLandInTheirMembers) {
  // The values set here all differ, so two members swapped by the loader would show.
  content::ParticleRecord r;
  r.spread = 3;
  r.heading = 45;
  r.elevation = -30;
  r.alphaMidTime = 12;
  r.alphaEnd = 13;
  r.textureId = 1400;
  r.colorStart[0] = 21;
  r.colorEnd[2] = 22;
  r.colorMidMax[2] = 23;
  r.colorMidTime = 24;
  r.blend = 1;
  r.offset[0] = -7;
  r.offset[2] = 5;
  r.direction[1] = -9;
  content::ParticleRecord second;
  second.textureId = 1401;
  auto obj = Load(content::WriteParticleSystem({r, second}));
  ParticleSystem* ps = AsSystem(obj);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->m_recordCount, 2);
  const ParticleParameters& p = ps->m_records[0];
  EXPECT_EQ(p.m_spread, 3);
  EXPECT_EQ(p.m_heading, 45.0f);
  EXPECT_EQ(p.m_elevation, -30.0f);
  EXPECT_EQ(p.m_alphaMidTime, 12);
  EXPECT_EQ(p.m_alphaEnd, 13);
  EXPECT_EQ(p.m_textureId, 1400);
  EXPECT_EQ(p.m_colorStart[0], 21);
  EXPECT_EQ(p.m_colorEnd[2], 22);
  EXPECT_EQ(p.m_colorMidMax[2], 23);
  EXPECT_EQ(p.m_colorMidTime, 24);
  EXPECT_EQ(p.m_blend, 1);
  EXPECT_EQ(p.m_offset[0], -7.0f);
  EXPECT_EQ(p.m_offset[2], 5.0f);
  // Never set above: -1 is what an untouched record gives after loading.
  EXPECT_EQ(p.m_turnTarget, -1);
  EXPECT_EQ(p.m_direction[1], -9);
  EXPECT_EQ(ps->m_records[1].m_textureId, 1401);
  // The model's fixed answers.
  EXPECT_EQ(ps->GetFrmCount(0), 1);
  EXPECT_EQ(ps->GetBoundingCenter(), nullptr);
  EXPECT_EQ(ps->GetBoundingRadius(), 0.0f);
  EXPECT_EQ(ps->GetMeshGroupCount(0), 1);
  EXPECT_EQ(ps->GetMeshGroupVerts(0, 0), 0);
}

TEST_F(ParticleSystemLoadTest, CountsOfZeroOrNegativeGiveNoRecords) {
  // The count is one signed byte, so 128 reads as -128 and 255 as -1.
  for (int count : {0, 128, 255}) {
    // A real record follows the count, so an empty result comes from the count and not from
    // missing data.
    auto obj = Load(content::WriteParticleSystem({content::ParticleRecord{}}, count));
    ParticleSystem* ps = AsSystem(obj);
    ASSERT_NE(ps, nullptr) << count;
    EXPECT_EQ(ps->m_recordCount, 0) << count;
  }
}

TEST_F(ParticleSystemLoadTest, ABoundedItemKeepsFiveAndRefusesWhatItCannotHold) {
  std::vector<content::ParticleRecord> seven(7);
  // Spreads run from 1 to 7, so a spread of 5 at index 4 shows that the first five are kept in
  // order.
  for (int i = 0; i < 7; ++i) seven[i].spread = i + 1;
  auto obj = Load(content::WriteParticleSystem(seven));
  ParticleSystem* ps = AsSystem(obj);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->m_recordCount, 5);
  EXPECT_EQ(ps->m_records[4].m_spread, 5);

  // Three records announced, two present: the load fails rather than read past the item.
  std::vector<uint8_t> shortItem = content::WriteParticleSystem({{}, {}}, 3);
  EXPECT_EQ(Load(shortItem), nullptr);
  // Cut inside the last record.
  std::vector<uint8_t> cut = content::WriteParticleSystem({{}, {}});
  cut.resize(cut.size() - 1);
  EXPECT_EQ(Load(cut), nullptr);
  // No count byte at all.
  EXPECT_EQ(Load({95, 0}), nullptr);
  // The log covers the whole test, so the three refused items together must leave at least three
  // entries.
  EXPECT_GE(log.Count("ParticleSystem"), 3);
}

}  // namespace

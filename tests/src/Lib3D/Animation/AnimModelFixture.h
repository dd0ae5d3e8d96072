// Small animated models from the content writer, loaded through the model factory over
// memory, with a drawing device for the vertex formats and a game for the clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Lib3D.h"
#include "content/AnimModelFile.h"
#include "support/MemoryAssets.h"

namespace kvtest {

using content::AnimChannel;

inline content::AnimModel ChainModel(uint16_t type = 98) { return content::SampleChainModel(type); }

// Loads items through the factory over memory; keeps a drawing device for the formats.
class AnimModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lib = std::make_unique<Lib3D>();
    g_pLib3D = m_lib.get();
  }
  void TearDown() override {
    g_pLib3D = nullptr;
    m_lib.reset();
  }

  // The model, or null when the factory refused it.
  // size: the item's size as the package gives it (the whole file when negative).
  std::unique_ptr<AniObj_v4> LoadModel(const std::vector<uint8_t>& item, int size = -1) {
    MemoryAssets assets;
    assets.Add("m.bin", item);
    LZMAFile* f = LZMAFile::Open("m.bin");
    if (size < 0) size = static_cast<int>(item.size());
    CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, size, 3);
    m_bytesRead = f ? f->ftell() : 0;
    LZMAFile::Close(f);
    return std::unique_ptr<AniObj_v4>(static_cast<AniObj_v4*>(obj));
  }
  std::unique_ptr<AniObj_v4> LoadModel(const content::AnimModel& m) { return LoadModel(content::WriteAnimModel(m)); }
  // Load called directly (the model kept whatever it returns): the code.
  int LoadInto(AniObj_v4& obj, const std::vector<uint8_t>& item) {
    MemoryAssets assets;
    assets.Add("m.bin", item);
    LZMAFile* f = LZMAFile::Open("m.bin");
    f->skip(2);
    const int rc = obj.Load(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()) - 2, 0);
    LZMAFile::Close(f);
    return rc;
  }

  std::unique_ptr<Lib3D> m_lib;
  uint32_t m_bytesRead = 0;
};

}  // namespace kvtest

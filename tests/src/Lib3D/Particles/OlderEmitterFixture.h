// An older-module emitter read from bytes the content writer made, with the shared
// particle buffer made fresh and lrand48 back at its unseeded start.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/Particle.h"
#include "content/EmitterFile.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace kvtest {

// The module leaves the model interface's load and bounds pure: a test closes them.
class TestEmitter : public Emitter {
 public:
  int Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
           unsigned short) override {
    return -1;
  }
  float* GetBoundingCenter() override { return nullptr; }
  float GetBoundingRadius() override { return 0; }
  using Emitter::Load;
};

// Loads the bytes (size: the bound handed to Load, the whole item when negative); the
// result code through rc.
inline std::unique_ptr<TestEmitter> LoadOlderEmitter(MemoryAssets& assets, const std::vector<uint8_t>& bytes, int* rc,
                                                     int size = -1) {
  assets.Add("emitter", bytes);
  LZMAFile* f = LZMAFile::Open("emitter");
  auto e = std::make_unique<TestEmitter>();
  *rc = f ? e->Load(f, size >= 0 ? size : static_cast<int>(bytes.size())) : -1000;
  LZMAFile::Close(f);
  return e;
}

class OlderEmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsigned short seed[3] = {0x330E, 0xABCD, 0x1234};  // POSIX's unseeded state
    seed48(seed);
    ASSERT_EQ(Particle::CreateParticlesBuffer(), 0);
  }
  void TearDown() override { Particle::ReleaseParticlesBuffer(); }

  std::unique_ptr<TestEmitter> Make(const content::OlderEmitter& desc) {
    int rc = 0;
    auto e = LoadOlderEmitter(assets, content::WriteOlderEmitter(desc), &rc);
    EXPECT_EQ(rc, 0);
    return e;
  }

  MemoryAssets assets;
  LogCapture log;
};

}  // namespace kvtest

// A drawing device, a texture library (g_pTexLib) and a general package served from memory
// whose texture table the test chooses, built with the content writers.
#pragma once
#include <GLES/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3DFixture.h"
#include "Packages/GamePackageMgr.h"
#include "app.h"
#include "content/GeneralPackage.h"
#include "content/PackageArchive.h"
#include "content/ShaderSettings.h"
#include "content/TextureStream.h"
#include "content/TextureTable.h"
#include "support/GeneralPackageAssets.h"
#include "support/MemoryAssets.h"

namespace kvtest {

// A w x h RGBA8 stream of one colour (0xRRGGBBAA).
inline std::vector<uint8_t> SolidStream(int w, int h, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<uint8_t>(rgba);
  }
  return content::TextureStreamRGBA8(static_cast<uint16_t>(w), static_cast<uint16_t>(h), px);
}

// A stream whose format code no loader knows.
inline std::vector<uint8_t> BrokenStream() { return content::TextureStream(4, 4, 77, std::vector<uint8_t>(64, 1)); }

// The general package with the given lib 8 bytes; the other libs empty.
inline std::vector<uint8_t> PackageWithLib8(const std::vector<uint8_t>& lib8) {
  std::vector<content::ArchiveLib> libs(content::kGeneralLibCount);
  libs[8].data = lib8;
  return content::WriteArchive(libs);
}

inline std::vector<uint8_t> PackageWithTextures(const std::vector<content::TextureTableEntry>& textures,
                                                const content::TextureTableOptions& options = {}) {
  std::string error;
  std::vector<uint8_t> lib8 = content::WriteTextureTable(textures, &error, options);
  EXPECT_FALSE(lib8.empty()) << error;
  return PackageWithLib8(lib8);
}

// Ids given, each texture 4 x 4 in its own colour.
inline std::vector<content::TextureTableEntry> SolidTextures(const std::vector<int>& ids) {
  std::vector<content::TextureTableEntry> out;
  for (int id : ids) {
    const uint32_t c = 0x10000000u * static_cast<uint32_t>(id % 15 + 1) | 0x00406080u | 0xFF;
    out.push_back({static_cast<uint16_t>(id), SolidStream(4, 4, c)});
  }
  return out;
}

// Blend factors that tell the 2D shaders apart in recorded calls.
constexpr int kBlendDst11 = GL_ONE_MINUS_SRC_ALPHA;  // 11: untextured, vertex colours
constexpr int kBlendDst12 = GL_ZERO;                 // 12: textured, vertex colours
constexpr int kBlendDst20 = GL_ONE;                  // 20: the forced shader of a test

// A table of 21 shaders for 2D drawing: no depth, no culling, vertex colours, blending by
// source alpha; 12 modulates its texture.
inline std::vector<content::ShaderRecord> TestShaders() {
  std::vector<content::ShaderRecord> t(21);
  for (content::ShaderRecord& s : t) {
    s.cull = 0;
    s.colorSource = 1;
    s.depthTest = 0;
    s.depthFunc = content::glc::ALWAYS;
    s.depthMask = 0;
    s.blendMode = 1;
    s.blendSrc = content::glc::SRC_ALPHA;
    s.blendDst = kBlendDst11;
  }
  t[12].units.push_back(content::ShaderUnit{});
  t[12].blendDst = kBlendDst12;
  t[20].blendDst = kBlendDst20;
  return t;
}

// Loads TestShaders into the device's shader manager: Init3DShaders' result.
inline int LoadTestShaders(Lib3D& lib) {
  MemoryAssets assets;
  assets.Add("shaderSettings.bar", content::WriteShaderSettings(TestShaders()));
  return lib.Init3DShaders();
}

class TexLibTest : public Lib3DTest {
 protected:
  void SetUp() override {
    Lib3DTest::SetUp();
    m_savedPVRT = mbUsePVRT;
    mbUsePVRT = 0;
    mErrorOnSDCard = 0;
    m_assets = std::make_unique<MemoryAssets>();
    m_lib = std::make_unique<TexturesLibrary>();
    g_pTexLib = m_lib.get();
  }
  void TearDown() override {
    Mgr()->FreeAllData();
    g_pTexLib = nullptr;
    m_lib.reset();
    m_assets.reset();
    mErrorOnSDCard = 0;
    mbUsePVRT = m_savedPVRT;
    Lib3DTest::TearDown();
  }

  static GamePackageMgr* Mgr() { return CSingleton<GamePackageMgr>::GetInstance(); }
  // Registers the archive as the next package (its tables read through the registrar).
  int Register(std::vector<uint8_t> archive) {
    ServeGeneralPackage(*m_assets, std::move(archive));
    return Mgr()->Package_Register("package_general.bar_001.cnk");
  }
  TexturesLibrary& texlib() { return *m_lib; }
  CTextureInfo& SlotInfo(int slot, int package = 0) { return texlib().GetPack(package)->m_slots[slot]; }
  // Wants every texture slot of package 0 and loads them.
  void LoadAll(int package = 0) {
    const int textures = texlib().GetSlotCount(package) - 1;
    for (int s = 0; s < textures; ++s) SlotInfo(s, package).m_state = 1;
    ASSERT_EQ(texlib().RefreshRange(0, textures, package, false), 0);
  }

  std::unique_ptr<MemoryAssets> m_assets;
  std::unique_ptr<TexturesLibrary> m_lib;
  int m_savedPVRT = 1;
};

}  // namespace kvtest

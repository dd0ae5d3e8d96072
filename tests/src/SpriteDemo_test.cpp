// Sprites of the demo content drawn in the real context: placement and mirror.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"
#include "content/ByteWriter.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace {

constexpr uint32_t kBlack = 0x000000FFu;
constexpr uint32_t kOrange = 0xFF8A00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

::testing::AssertionResult Near(uint32_t got, uint32_t want) {
  for (int shift = 8; shift < 32; shift += 8) {
    const int g = static_cast<int>(got >> shift & 255), w = static_cast<int>(want >> shift & 255);
    if (std::abs(g - w) > 3) {
      char text[64];
      snprintf(text, sizeof text, "0x%08X, expected 0x%08X", got, want);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

class DemoSprites : public kvtest::Lib3DTest {
 protected:
  void SetUp() override {
    kvtest::Lib3DTest::SetUp();
    const std::string tool = std::string(KV_BINARY_DIR) + "/tools/kvcontent";
    FILE* probe = fopen(tool.c_str(), "rb");
    if (!probe) GTEST_SKIP() << "content builder not built: " << tool;
    fclose(probe);
    m_dir = kvtest::MakeTempDir("kvsprites");
    ASSERT_EQ(system((tool + " demo " + m_dir + " >/dev/null").c_str()), 0);
    const std::string dir = m_dir;
    m_assets.SetProvider([dir](const std::string& name, std::vector<uint8_t>& out) {
      return content::ReadFile(dir + "/" + name, out);
    });
    m_savedPVRT = mbUsePVRT;
    mbUsePVRT = 0;
    mErrorOnSDCard = 0;
    ASSERT_EQ(lib().Init3DShaders(), 0);
    CSingleton<SpriteManager>::GetInstance()->FreeAllData();
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    m_textures = std::make_unique<TexturesLibrary>();
    g_pTexLib = m_textures.get();
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Init(), 0);
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    for (int j : {28, 59, 66}) sprites->SetSpriteNeeded(j, true, 0);
    ASSERT_EQ(sprites->Refresh_GeneralPackage(true), SpriteManager::kRefreshOk);
    ASSERT_EQ(mErrorOnSDCard, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    CSingleton<SpriteManager>::GetInstance()->FreeAllData();
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    g_pTexLib = nullptr;
    m_textures.reset();
    mbUsePVRT = m_savedPVRT;
    mErrorOnSDCard = 0;
    kvtest::Lib3DTest::TearDown();
  }
  static Sprite* Get(int j) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(j, 0); }

  std::string m_dir;
  kvtest::MemoryAssets m_assets;
  std::unique_ptr<TexturesLibrary> m_textures;
  int m_savedPVRT = 1;
};

}  // namespace

// The logo's frame 0 is centred on its point: an emblem orange on its left half and white
// on its right, 48 pixels either side of the point and 90 above it. Mirrored, it keeps its
// place and swaps the halves.
TEST_F(DemoSprites, LogoFramePlacedAndMirrored) {
  Sprite* logo = Get(28);
  ASSERT_NE(logo, nullptr);
  int r[4];
  logo->ComputeFrameRect(r, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(r[0], -83);
  EXPECT_EQ(r[1], -90);

  logo->PaintFrame(0, 300, 240, 0);
  logo->PaintFrame(0, 600, 240, 1);
  lib().Flush2D();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_logo");
  // The emblem's disc is centred 1 pixel left of and 43 above the point.
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 300 - 25, 197), kOrange));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 300 + 25, 197), kWhite));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 600 - 25, 197), kWhite));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 600 + 25, 197), kOrange));
  // Nothing outside the emblem's square.
  for (int x : {300 - 50, 300 + 49, 600 - 50, 600 + 49}) EXPECT_EQ(kvtest::PixelAt(s, x, 197), kBlack) << x;
  EXPECT_EQ(kvtest::PixelAt(s, 300, 148), kBlack);
  // The wordmark: 14 below the point, 166 wide; its first letter's stem on the left, or,
  // mirrored, on the right.
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 300 - 83 + 1, 240 + 14 + 1), kWhite));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 600 + 83 - 2, 240 + 14 + 1), kWhite));
}

// The loading sheet's frame 0 covers the screen from (0, 0) with its orange top stripe;
// the progress bar frames line up at the bar's place.
TEST_F(DemoSprites, LoadingSheet) {
  Sprite* loading = Get(59);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(Get(66), nullptr);  // the font the loading texts use came with it
  loading->PaintFrame(0, 0, 0, 0);
  loading->PaintFrame(1, 854 / 4, 410, 0);
  loading->PaintFrame(3, 854 / 4, 410, 0);
  loading->PaintFrame(2, 854 / 4, 410, 0);
  lib().Flush2D();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_loading");
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 10, 2), kOrange));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 853, 5), kOrange));
  const uint32_t bg = kvtest::PixelAt(s, 10, 100);
  EXPECT_LT(bg >> 24, 0x30u);  // dark navy
  EXPECT_GT(bg >> 8 & 255, bg >> 24);
  // The bar: its white top line, its orange fill below it, 448 wide.
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 854 / 4 + 5, 410), kWhite));
  EXPECT_TRUE(Near(kvtest::PixelAt(s, 854 / 4 + 447, 416), kWhite));  // the right cap
  const uint32_t fill = kvtest::PixelAt(s, 854 / 4 + 200, 410 + 6);
  EXPECT_EQ(fill >> 24, 0xFFu);
  EXPECT_GT(fill >> 16 & 255, 0x80u);
}

// A wrapped, centred paragraph in a font built like the demo's body font (font 67), drawn
// in the real context.
#include <gtest/gtest.h>

#include <algorithm>

#include "IO/File_CNT.h"
#include "Sprite.h"
#include "content/FontBuilder.h"
#include "src/Lib3D/TexLibFixture.h"

namespace {

class FontPixelsTest : public kvtest::TexLibTest {
 protected:
  void SetUp() override {
    TexLibTest::SetUp();
    // The 2D shaders, the textured one blending by the texture's alpha as the game's does.
    {
      std::vector<content::ShaderRecord> shaders = kvtest::TestShaders();
      shaders[12].blendDst = GL_ONE_MINUS_SRC_ALPHA;
      kvtest::MemoryAssets assets;
      assets.Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
      ASSERT_EQ(lib().Init3DShaders(), 0);
    }
    content::FontSpec spec;
    spec.faces = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    spec.pixelSize = 18;
    std::string error;
    ASSERT_TRUE(content::BuildFont(spec, m_font, &error)) << error;
    // Sprite 0 of the package, texture id 1.
    ASSERT_EQ(Register(kvtest::PackageWithTextures({{1, content::FontTextureStream(m_font)}})), 0);
    LoadAll();
    lib().InvaliadateRenderState();
    m_assets->Add("font.spr", content::FontSpriteFile(m_font));
    LZMAFile* file = LZMAFile::Open("font.spr");
    ASSERT_NE(file, nullptr);
    m_sprite = std::make_unique<Sprite>();
    ASSERT_EQ(m_sprite->loadSprite(file, 0, m_font.texWidth, m_font.texHeight, 0), 0);
    LZMAFile::Close(file);
  }
  void TearDown() override {
    m_sprite.reset();
    TexLibTest::TearDown();
  }
  content::BuiltFont m_font;
  std::unique_ptr<Sprite> m_sprite;
};

}  // namespace

TEST_F(FontPixelsTest, WrappedCentredParagraphIsReadable) {
  const char* paragraph =
      "Win the city's four events to open the next district. Every race pays cash and career points; "
      "spend them in the garage on engines, tyres and paint.";
  std::vector<unsigned short> text(paragraph, paragraph + strlen(paragraph));
  text.push_back(0);
  m_sprite->_upperCase = false;
  m_sprite->_lineSpacing = 2;
  short table[1 + 2 * 16];
  const int lines = m_sprite->WrapText(text.data(), table, 400);
  ASSERT_GE(lines, 3);
  int widest = 0;
  for (int k = 1; k <= lines; ++k) widest = std::max<int>(widest, table[2 * k]);
  EXPECT_LE(widest, 400);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  m_sprite->DrawWrap(text.data(), table, 427, 240, 0, -1, 0x11, 0);
  lib().Flush2D();
  kvtest::SaveScreen("FontParagraph");
  const std::vector<uint8_t> s = kvtest::ReadScreen();

  int left = kvtest::kScreenW, right = -1, top = kvtest::kScreenH, bottom = -1, lit = 0;
  for (int y = 0; y < kvtest::kScreenH; ++y)
    for (int x = 0; x < kvtest::kScreenW; ++x)
      if ((kvtest::PixelAt(s, x, y) >> 24) > 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        ++lit;
      }
  ASSERT_GT(lit, 1000);
  // Letters, not their cells: most of the block stays dark.
  EXPECT_LT(lit, (right - left + 1) * (bottom - top + 1) / 3);
  // Centred on x = 427 within a pixel or two, as wide as the widest line (less the side
  // bearings of its first and last letters).
  EXPECT_NEAR((left + right) / 2.0, 427, 3);
  EXPECT_LE(right - left + 1, widest);
  EXPECT_GE(right - left + 1, widest - 8);
  // Centred on y = 240: the lines' block, the top line's ascent to the last line's descent.
  const int lh = m_font.lineHeight + 2;
  const int blockTop = 240 - (lines * lh - 2) / 2;
  EXPECT_GE(top, blockTop);
  EXPECT_LE(top, blockTop + m_font.lineHeight / 2);
  EXPECT_LE(bottom, blockTop + lines * lh);
  EXPECT_GE(bottom, blockTop + (lines - 1) * lh + m_font.lineHeight / 2);
}

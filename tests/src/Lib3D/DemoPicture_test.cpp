// The demo content's picture: a screen state drawing the general package's textures through
// the texture library and the 2D batch, on the stack of a Game started as the host starts
// it, in the game's own frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game.h"
#include "GameStates/gxGameState.h"
#include "TexLibFixture.h"
#include "platform/Platform.h"
#include "content/ByteWriter.h"
#include "demo/GeneralTextures.h"
#include "support/DemoGame.h"
#include "support/TestDirs.h"

namespace {

// Ids and cell layout as the demo content builds them.
constexpr int kLogo = demo::kTexLogo;
constexpr int kBackground = demo::kTexBackground;
constexpr int kFontPage = demo::kTexFontPage;

// What the first screens will draw, drawn through the same calls.
class DemoPictureState : public gxGameState {
 public:
  static constexpr int kTextX = 227, kTextY = 330, kGlyph = 32;

  // Wants and loads the pictures, as a screen marks what it needs; -1 when one fails.
  int Create() override {
    for (int id : {kLogo, kBackground, kFontPage}) g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, 0);
    for (int i = 0; i < 5; ++i) g_pTexLib->SetTexFlags(static_cast<unsigned short>(demo::kTexFormatsFirst + i), 1, 0);
    return g_pTexLib->RefreshRange(0, g_pTexLib->GetTexIdx(demo::kTexFormatsFirst + 4, 0) + 1, 0, false) < 0 ? -1 : 0;
  }
  void Release() override { g_pTexLib->CleanRange(0, g_pTexLib->GetSlotCount(0) - 1, 0); }
  void Update() override {}
  void Render() override {
    Lib3D* lib = g_pLib3D;
    float full[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    lib->Set2DTexture(kBackground, 0, 0);
    lib->paint2DModule(0, 0, OS_SCREEN_W, OS_SCREEN_H, 0, full, 0xFFFFFF);
    lib->Set2DTexture(kLogo, 0, 0);
    lib->paint2DModule((OS_SCREEN_W - 512) / 2, 24, 512, 128, 0, full, 0xFFFFFF);

    lib->setColor(0xA0000000);
    lib->fillRect(177, 300, 500, 120);
    lib->setColor(0xFFFFFFFF);
    lib->draw2DRect(177, 300, 500, 120);

    lib->Set2DTexture(kFontPage, 0, 0);
    const char* text = "HELLO, ROAD!";
    for (int i = 0; text[i]; ++i) {
      const int cell = text[i] - 32;
      const float s0 = (cell % demo::kFontColumns) * demo::kFontCell / 256.0f;
      const float t0 = (cell / demo::kFontColumns) * demo::kFontCell / 128.0f;
      const float s1 = s0 + demo::kFontCell / 256.0f, t1 = t0 + demo::kFontCell / 128.0f;
      float st[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
      lib->paint2DModule(kTextX + i * kGlyph, kTextY, kGlyph, kGlyph, 0, st, 0xFFD040);
    }
    // A strip of the other formats' textures, the last one half transparent.
    for (int i = 0; i < 5; ++i) {
      lib->Set2DTexture(demo::kTexFormatsFirst + i, 0, 0);
      lib->paint2DModule(262 + i * 70, 200, 60, 60, i == 4 ? 0x00800000 : 0, full, 0xFFFFFF);
    }
  }
};

int Channel(uint32_t rgba, int i) { return static_cast<int>(rgba >> (24 - 8 * i) & 255); }

void ExpectNear(uint32_t got, int r, int g, int b, int tolerance, const char* what) {
  EXPECT_NEAR(Channel(got, 0), r, tolerance) << what;
  EXPECT_NEAR(Channel(got, 1), g, tolerance) << what;
  EXPECT_NEAR(Channel(got, 2), b, tolerance) << what;
}

class DemoPictureTest : public kvtest::GLTest {};

TEST_F(DemoPictureTest, GeneralPackageTexturesThroughTheBatch) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  Game* game = demo.game();
  ASSERT_NE(g_pTexLib, nullptr);
  // The textures of sprites 0-85 (sprite 0's page, the title picture, the in-race sheet's
  // page, then the fonts' and the other sheets' pages), the logo, the background, the font
  // page, six formats, the ten texture range bounds, the particle sprites and tyre mark, the
  // ten other race textures, the power-ups' nine pictures, the turntable's texture, the cars'
  // 188 (four a racer model, three a police, road-block and traffic model, the figures,
  // siren, strobes, the 19 decals and paint slots), a menu texture at 41000 that the race
  // frees, the weather's two streaks, the size table.
  ASSERT_EQ(g_pTexLib->GetSlotCount(0), 86 + 1 + 1 + 1 + 6 + 10 + 4 + 10 + 9 + 1 + 188 + 1 + 2 + 1);
  const int logo = g_pTexLib->GetTexIdx(kLogo, 0);
  ASSERT_GE(logo, 0);
  EXPECT_EQ(g_pTexLib->GetPack(0)->m_slots[logo].m_size, 8 | 6 << 4);  // the logo: 256 x 64
  const int fontPage = g_pTexLib->GetTexIdx(kFontPage, 0);
  ASSERT_GE(fontPage, 0);
  EXPECT_EQ(g_pTexLib->GetPack(0)->m_slots[fontPage].m_size, 8 | 7 << 4);  // the font page: 256 x 128

  // Every texture the state wants loads, each format's loader from a packaged stream.
  auto* state = new DemoPictureState;
  game->PushState(state);
  ASSERT_EQ(game->CurrentState(), state);
  EXPECT_EQ(mErrorOnSDCard, 0);
  std::vector<int> wanted = {logo, g_pTexLib->GetTexIdx(kBackground, 0), fontPage};
  for (int i = 0; i < 5; ++i) wanted.push_back(g_pTexLib->GetTexIdx(demo::kTexFormatsFirst + i, 0));
  for (int s : wanted) EXPECT_TRUE(g_pTexLib->IsOwnTexture(g_pTexLib->GetPack(0)->m_slots[s].m_texture)) << s;

  demo.Frame();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_picture");

  // The background is upright: sky at the top, the road's asphalt near the bottom.
  const uint32_t sky = kvtest::PixelAt(s, 20, 20);
  EXPECT_GT(Channel(sky, 2), 200);
  EXPECT_GT(Channel(sky, 2), Channel(sky, 0) + 100);
  ExpectNear(kvtest::PixelAt(s, 400, 470), 88, 90, 96, 4, "road");
  // The logo: its badge inside, the background through its transparent corner.
  ExpectNear(kvtest::PixelAt(s, 192, 137), 20, 32, 72, 3, "badge");
  const uint32_t corner = kvtest::PixelAt(s, 172, 25);
  EXPECT_GT(Channel(corner, 2), 200) << "sky through the corner";
  // The panel darkens the road under it by its alpha (160).
  ExpectNear(kvtest::PixelAt(s, 300, 400), 33, 34, 36, 4, "panel");
  // A stroke of the first glyph in the text colour; the panel between strokes.
  ExpectNear(kvtest::PixelAt(s, DemoPictureState::kTextX + 7, DemoPictureState::kTextY + 10), 255, 208, 64, 4,
             "glyph");
  const uint32_t gap = kvtest::PixelAt(s, DemoPictureState::kTextX + 16, DemoPictureState::kTextY + 10);
  EXPECT_LT(Channel(gap, 0), 100) << "inside the H";
}

}  // namespace

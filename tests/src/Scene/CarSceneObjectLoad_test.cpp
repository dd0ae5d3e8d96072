// Loading and painting the drawable car on the demo content (its colour masks, paint
// textures and decals in the general package), and the colour-mask reader on libs made by
// the content writer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameStates/gxGameState.h"
#include "IO/File_CNT.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/CarColourMask.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "content/ColourMaskFile.h"
#include "demo/DemoCarModels.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

// Checks that a car load picks the right colour mask, repaints only what is asked and chooses a
// driver, and that the mask reader refuses malformed libs. The first three tests load real cars
// through a started demo game, then look up their paint in the global texture library by the slot
// the car was loaded into. The expected masks come from the same demo car shape through the
// content code. The last test needs no game: it writes small libs in memory and reads them back
// through one shared buffer.
constexpr int kModel = demo::kDemoFirstCarModel;

// A do-nothing state that answers to a single kind id, so a test can put the game in a race
// without running one.
class KindState : public gxGameState {
 public:
  explicit KindState(int id) : m_id(id) {}
  int isKindOf(int id) override { return id == m_id; }
  void Update() override {}
  void Render() override {}
  int m_id;
};

// The GL setup has to come first in SetUp. If the demo fails to start, the fatal assertion leaves
// game null and GoogleTest skips the test body.
class DrawableCarLoad : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.Start());
    game = demo.game();
  }
  // Each slot owns three consecutive ids, so i must stay within 0 to 2: slot 6 starts at 40018 and
  // slot 0 at 40000. Gives null when the library returns no entry.
  Texture* Paint(int slot, int i) {
    CTextureInfo* info = g_pTexLib->GetTexture(static_cast<unsigned short>(40000 + 3 * slot + i), 0);
    return info ? info->m_texture : nullptr;
  }
  // Copies the mask out of the slot's first paint texture. A missing texture, HSV object or mask
  // gives an empty vector, so callers should compare against something known not to be empty.
  std::vector<uint8_t> MaskOf(int slot) {
    Texture* t = Paint(slot, 0);
    CAlterHSV* hsv = t ? t->GetHSV(0) : nullptr;
    if (!hsv || !hsv->GetMask()) return {};
    return {hsv->GetMask(), hsv->GetMask() + hsv->GetMaskLength()};
  }
  kvtest::DemoGame demo;
  Game* game = nullptr;
};

TEST_F(DrawableCarLoad, GarageAndRaceCarsOfOneModelReadTheirOwnMasks) {
  CCarAspect look;
  // The garage car is loaded into slot 6 before the race state is pushed; the racer below differs
  // in both slot and state.
  game->m_loadedCar = new CarSceneObject(0, 0);
  ASSERT_EQ(game->m_loadedCar->LoadCar(kModel, 6, 0, &look, 0, false), 0);
  const std::vector<uint8_t> garage = MaskOf(6);
  const content::ColourMask garageMask = content::CarPaintMask(demo::DemoCarShape(0), true);
  ASSERT_FALSE(garage.empty());
  EXPECT_EQ(garage, garageMask.bytes);

  auto* race = new KindState(STATE_RUN);
  race->SetGame(game);
  game->PushState(race);
  CarSceneObject racer(0, 0);
  ASSERT_EQ(racer.LoadCar(kModel, 0, 0, &look, 0, false), 0);
  const content::ColourMask raceMask = content::CarPaintMask(demo::DemoCarShape(0), false);
  EXPECT_EQ(MaskOf(0), raceMask.bytes);
  // Without this, the two comparisons above could pass even if both cars had read the same item.
  EXPECT_NE(raceMask.bytes, garageMask.bytes);
  racer.CleanTextures();
}

TEST_F(DrawableCarLoad, AnAspectAppliesItsPendingPartsOnly) {
  CarSceneObject car(0, 0);
  CCarAspect look;
  ASSERT_EQ(car.LoadCar(kModel, 1, 0, &look, 0, false), 0);
  EXPECT_EQ(look.m_pending, 0) << "the load applies every part";
  Texture* paint = Paint(1, 0);
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(paint->GetPixels(), nullptr);
  // A copy is needed because the repaint is read back through the same texture; 128 by 128 texels
  // of four bytes make 65536 bytes.
  const std::vector<uint8_t> before(paint->GetPixels(), paint->GetPixels() + 4 * 128 * 128);
  // Colour 0 and the decal asked for: the caller's bits cleared, the car's copy keeps them.
  CCarAspect asked = look;
  asked.m_groups[0][0] = 120.0f;
  asked.m_groups[0][2] = 1.0f;
  asked.m_groups[1][0] = 10.0f;
  asked.m_decal = 1;
  // 0x21 is 0x01 for colour 0 plus 0x20 for the decal. Group 1 was changed to 10 as well but its
  // bit is left out, which separates storing a value from painting it.
  asked.m_pending = 0x21;
  car.SetAspect(&asked, false);
  EXPECT_EQ(asked.m_pending, 0);
  EXPECT_EQ(car.m_aspect.m_pending, 0x21);
  EXPECT_EQ(car.m_aspect.m_groups[1][0], 10.0f);
  const std::vector<uint8_t> after(paint->GetPixels(), paint->GetPixels() + 4 * 128 * 128);
  EXPECT_NE(before, after);
  EXPECT_EQ(car.m_decalTexture, 24001);
  // The decal panels draw the decal now.
  AniMgr_v4* player = car.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->m_texSlots[24][1], &g_pTexLib->GetTexture(24001, 0)->m_texture);
  // Colour 1 (the stripes) was not asked for: its texels kept the colour the load gave them.
  const content::ColourMask mask = content::CarPaintMask(demo::DemoCarShape(0), false);
  int stripes = 0, unchanged = 0;
  for (int i = 0; i < 128 * 128; ++i) {
    // The mask packs four texels to a byte, two bits each, lowest bits first: texel 5 is in byte
    // 1, shifted down by 2. The value 2 marks colour 1.
    if (((mask.bytes[static_cast<size_t>(i / 4)] >> (2 * (i % 4))) & 3) != 2) continue;
    ++stripes;
    // Compares three of the texel's four bytes; the last one is ignored.
    unchanged += std::memcmp(&before[static_cast<size_t>(4 * i)], &after[static_cast<size_t>(4 * i)], 3) == 0;
  }
  EXPECT_GT(stripes, 0);
  EXPECT_EQ(unchanged, stripes);
  car.CleanTextures();
}

TEST_F(DrawableCarLoad, TheDriverFollowsTheCarTypeAndTheScreenWidth) {
  game->m_scene = new Scene;
  // The width is a global shared with other tests. The loop uses only EXPECT checks, which do not
  // return early, so the restore at the end is reached even after a mismatch.
  const int width = OS_SCREEN_W;
  const struct {
    int type, screenWidth, driver;
  } cases[] = {{1, 854, 79}, {0, 854, 70}, {0, 800, 71}, {2, 854, -1}, {5, 854, -1}};
  for (const auto& c : cases) {
    // The type must be set before LoadCar, which picks the driver. Only type 0 depends on the
    // width here: 70 at 854 and 71 at 800.
    game->m_cars[0].carType = c.type;
    OS_SCREEN_W = c.screenWidth;
    CarSceneObject car(0, 0);
    CCarAspect look;
    EXPECT_EQ(car.LoadCar(kModel, 2, 0, &look, 0, false), 0);
    // The id is the low 16 bits of m_ids; -1 stands for a car without a driver.
    const int driver = car.m_driver ? static_cast<int>(car.m_driver->m_ids & 0xFFFF) : -1;
    EXPECT_EQ(driver, c.driver) << c.type << " at " << c.screenWidth;
    EXPECT_EQ(car.IsBike(), c.type == 0);
    car.CleanTextures();
  }
  OS_SCREEN_W = width;
}

// ---- the reader on the writer's libs

struct MaskLib {
  // Keeps its own copy of the lib, as callers pass temporaries and Read needs the size later.
  explicit MaskLib(const std::vector<uint8_t>& lib) : bytes(lib) { assets.Add("lib14", bytes); }
  // Models count from 1. The buffer must hold kMaskBufferSize bytes, since that is the capacity
  // the reader is told.
  CarColourMask Read(int model, bool garage, std::vector<uint8_t>& buffer) {
    LZMAFile* f = LZMAFile::Open("lib14");
    const CarColourMask m = ReadCarColourMask(f, static_cast<int64_t>(bytes.size()), model, garage, buffer.data(),
                                              CarSceneObject::kMaskBufferSize);
    LZMAFile::Close(f);
    return m;
  }
  kvtest::MemoryAssets assets;
  std::vector<uint8_t> bytes;
};

// Builds a mask with every byte of its top level set to fill, so the first byte read tells which
// item was taken. The bad cases use countOverride to give a count that disagrees with the mips.
content::ColourMask Mask(int side, uint8_t fill, int countOverride = -1) {
  content::ColourMask m = content::MaskWithMips(side, std::vector<uint8_t>(static_cast<size_t>(side) * side, fill));
  m.countOverride = countOverride;
  return m;
}

TEST(CarColourMaskReader, TakesTheRaceOrGarageItemAndRefusesWhatDoesNotFit) {
  kvtest::LogCapture log;
  const std::vector<content::ColourMask> race = {Mask(64, 0x11), Mask(16, 0x22)},
                                         garage = {Mask(64, 0x33), Mask(256, 0x44)};
  MaskLib lib(content::WriteColourMaskFile(race, garage));
  std::vector<uint8_t> buffer(CarSceneObject::kMaskBufferSize);
  const struct {
    int model;
    bool garage;
    int side;
    uint8_t first;
  } good[] = {{1, false, 64, 0x11}, {2, false, 16, 0x22}, {1, true, 64, 0x33}, {2, true, 256, 0x44}};
  for (const auto& g : good) {
    const CarColourMask m = lib.Read(g.model, g.garage, buffer);
    ASSERT_TRUE(m.ok) << g.model << " " << g.garage << ": " << m.why;
    EXPECT_EQ(m.side, g.side);
    EXPECT_EQ(m.bytes, CarMaskChainBytes(g.side));
    EXPECT_EQ(buffer[0], g.first);
  }
  // One byte per cell over all levels down to 1 by 1: 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461.
  EXPECT_EQ(CarMaskChainBytes(64), 5461);
  EXPECT_EQ(CarMaskChainBytes(256), 87381);
  // Items outside the lib (model 0, model 6 past all five entries), and the closing entry
  // (garage model 3), whose item would start at the lib's end.
  EXPECT_FALSE(lib.Read(0, false, buffer).ok);
  EXPECT_FALSE(lib.Read(6, false, buffer).ok);
  EXPECT_FALSE(lib.Read(3, true, buffer).ok);

  // Each case spoils one value of an otherwise sound side-16 mask. Its chain is 256 + 64 + 16 + 4
  // + 1 = 341 bytes, so 340 is short by one. The lambdas change the side after the mips are built,
  // leaving the bytes as they were.
  const struct {
    content::ColourMask mask;
    const char* what;
  } bad[] = {
      {Mask(16, 1, 87385), "above the buffer"},
      {Mask(16, 1, 340), "below the mip chain"},
      {[] { content::ColourMask m = Mask(16, 1); m.side = 48; return m; }(), "side not a power of two"},
      {[] { content::ColourMask m = Mask(16, 1); m.side = 512; return m; }(), "side above 256"},
      {[] { content::ColourMask m = Mask(16, 1); m.side = 0; return m; }(), "side 0"},
      {Mask(16, 1, 100000), "far past the lib"},
  };
  for (const auto& b : bad) {
    MaskLib one(content::WriteColourMaskFile({b.mask}, {b.mask}));
    EXPECT_FALSE(one.Read(1, false, buffer).ok) << b.what;
  }
  // A lib cut inside the item, and one without entries.
  std::vector<uint8_t> cut = content::WriteColourMaskFile({Mask(64, 1)}, {Mask(64, 1)});
  // A side-64 chain takes 5461 bytes and the garage item comes last, so dropping 6000 reaches back
  // into the race item read below. A cut shorter than the garage item would leave the race item
  // whole.
  cut.resize(cut.size() - 6000);
  MaskLib shortLib(cut);
  EXPECT_FALSE(shortLib.Read(1, false, buffer).ok);
  MaskLib empty(content::WriteColourMaskFile({}, {}));
  EXPECT_FALSE(empty.Read(1, false, buffer).ok);
}

}  // namespace

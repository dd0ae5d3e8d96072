// The sprites lib (lib 7) registered through the package manager beside a small texture
// table, then sprites marked needed or not, refreshed, painted, and freed, in fuzzed order.
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "content/SpriteFile.h"
#include "content/TextureStream.h"
#include "content/TextureTable.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzPackage.h"
#include "support/EngineGlobals.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 32;
constexpr int kTextures = 6;

enum Op : uint8_t { kNeed, kRefresh, kRefreshAll, kPaint, kFreeAll, kRegister, kUnregister, kOpCount };

// Textures 1 to 6 for sprites 0 to 5, of several sizes.
const std::vector<uint8_t>& TextureTable() {
  // Built on the first call and kept, since the table is the same for every input.
  static const std::vector<uint8_t> table = [] {
    std::vector<content::TextureTableEntry> entries;
    for (int id = 1; id <= kTextures; ++id) {
      // The shift gives sides 4, 8, 16, 2, 4, 8 for ids 1 to 6, so sprites meet textures both
      // larger and smaller than their modules expect.
      const int side = 2 << (id % 4);
      entries.push_back({static_cast<uint16_t>(id),
                         content::TextureStreamRGBA8(static_cast<uint16_t>(side), static_cast<uint16_t>(side),
                                                     std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0x80))});
    }
    return content::WriteTextureTable(entries);
  }();
  return table;
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  // Just lib 7 is fuzzed; lib 8 is the well-formed table. The archive is declared before assets,
  // so it is destroyed after it and the pointer passed to SetPackage stays good.
  const std::vector<uint8_t> archive =
      kvfuzz::GeneralPackageWith({{7, {in.File(), in.File() + in.FileSize()}}, {8, TextureTable()}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  // Taken before the texture library exists, so the leak check at the end counts names made during
  // this run and not earlier ones.
  const unsigned int mark = kvfuzz::TextureNameMark();
  TexturesLibrary* textures = new TexturesLibrary();
  // The global points to the library for the whole run and is set to null after the delete, so
  // nothing later follows a dead pointer.
  g_pTexLib = textures;
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  // The package around the fuzzed lib is well formed, so registration has to succeed even when lib
  // 7 is garbage; the damage may show as fewer sprites, not as a failed bind.
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 7 did not bind");
  // Exactly one pack also shows that nothing is left registered from an earlier input.
  if (sprites->GetPackCount() != 1) Fail("registration made %d sprite packs", sprites->GetPackCount());
  if (sprites->Package_GetSpritesNum(0) < 0 || sprites->Package_GetSpritesNum(0) >= 1024)
    Fail("%d sprites registered", sprites->Package_GetSpritesNum(0));

  Lib3D* lib = g_pLib3D;
  // Counts successful registrations and is not lowered by kUnregister, so p may name a pack that
  // is gone. With one package, p starts at -1.
  int packages = 1;
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    const int p = in.Range(-1, packages);
    const int count = sprites->Package_GetSpritesNum(p);
    switch (in.U8() % kOpCount) {
      case kNeed: {
        const int j = in.Range(-2, count + 1);
        const bool needed = in.U8() % 4 != 0;
        sprites->SetSpriteNeeded(j, needed, p);
        // The flag has to read back as set when j lies inside the pack. Other values of j just
        // have to be survived.
        if (j >= 0 && j < count && sprites->GetSpriteNeeded(j, p) != needed) Fail("sprite %d's needed flag not kept", j);
        break;
      }
      case kRefresh:
      case kRefreshAll: {
        // Cleared before each refresh so that an error recorded by an earlier step cannot carry
        // into this one.
        mErrorOnSDCard = 0;
        // Both refresh ops come here, and one more byte chooses between refreshing pack p and
        // refreshing all packs.
        const int result = in.U8() % 2 ? sprites->Package_RefreshSprites(p, in.Bool()) : sprites->Refresh_All(in.Bool());
        if (result > 0 || result < SpriteManager::kBadSprite) Fail("refresh gave %d", result);
        break;
      }
      case kPaint: {
        Sprite* sprite = sprites->GetSprite(in.Range(-1, count), p);
        // A sprite that is out of range or not loaded comes back null, which is a normal outcome
        // and not a failure.
        if (!sprite) break;
        // The passes open and close within the step, so no refresh or free can run in the middle
        // of drawing.
        lib->BeginRendering();
        lib->Begin2DRendering();
        const int frame = in.Range(-1, sprite->GetNumFrames());
        const int fx = in.Range(0, 800), fy = in.Range(0, 480);
        sprite->PaintFrame(frame, fx, fy, in.U8());
        const int module = in.Range(-1, sprite->GetNumModules());
        const int mx = in.Range(0, 800), my = in.Range(0, 480);
        sprite->PaintModule(module, mx, my, 0);
        lib->End2DRendering();
        lib->EndRendering();
        break;
      }
      case kFreeAll: sprites->Package_FreeAllSprites(p); break;
      case kRegister:
        // Allows one extra registration, of the same name, so at most two succeed. The limit is
        // tested first, and once it is reached Package_Register is not called.
        if (packages < 2 && mgr->Package_Register(name) == 0) ++packages;
        break;
      // Draws its own pack number; the p read at the top of the step is not used here.
      case kUnregister: sprites->Package_UnRegister(in.Range(-1, packages)); break;
    }
  }
  // Order matters: sprites are freed while the texture library still exists, then the library
  // goes, and after both the OpenGL names are counted. Counting sooner would report textures still
  // in use.
  sprites->FreeAllData();
  delete textures;
  g_pTexLib = nullptr;
  if (const unsigned int live = kvfuzz::LiveTexturesSince(mark)) Fail("the library left %u OpenGL names behind", live);
  // The package and sprite managers are singletons that outlive this call; without the reset the
  // next input would find more than one pack.
  kvtest::EngineGlobals::ResetPackages();
  kvfuzz::ClearGLErrors();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<std::vector<uint8_t>> files;
  for (int n = 0; n < 4; ++n) {
    content::SpriteFile s;
    // The first module is 2 to 5 wide by n, so the four sprites differ.
    s.modules = {{0, 0, static_cast<uint16_t>(2 + n), 2}, {0, 0, 1, 1}};
    s.AddFrame({{0, 0, 0, 0}, {1, 1, 1, content::kSpriteMirrorX}});
    s.AddAnim({{0, 1, 0, 0, 0}});
    files.push_back(content::WriteSpriteFile(s));
  }
  const std::vector<uint8_t> lib7 = content::WriteSpriteLib(files);
  // Need sprites 0 and 2, refresh with their textures, paint, drop one, refresh again.
  out.push_back({"four_sprites",
                 kvfuzz::MakeInput(lib7, {1, kNeed, 2, 1, 1, kNeed, 4, 1, 1, kRefresh, 1, 1, 1, kPaint, 1, 1, 1, 1, 100,
                                          0, 100, 0, 0, 1, 100, 0, 100, 0, 1, kNeed, 2, 1, 0, kRefresh, 1, 1, 0,
                                          kRegister, 2, kRefreshAll, 0, 1, kFreeAll, 1})});
  out.push_back({"four_sprites_out_of_range",
                 kvfuzz::MakeInput(lib7, {1, kNeed, 9, 1, 0, kNeed, 0, 1, 1, kRefresh, 1, 1, 0, kUnregister, 0, 1,
                                          kRefresh, 1, 1, 1})});
  std::vector<uint8_t> cut = lib7;
  // The cut falls at the end of the lib, in the last sprite. The seed then asks for that one: byte
  // 5 counts up from -2, giving j = 3.
  cut.resize(cut.size() - 7);
  out.push_back({"last_sprite_cut", kvfuzz::MakeInput(cut, {1, kNeed, 5, 1, 1, kRefresh, 1, 1, 1})});
  out.push_back({"no_sprites", kvfuzz::MakeInput(content::WriteSpriteLib({}), {1, kRefresh, 1, 1, 1})});
}

KV_FUZZ_TARGET("sprite_manager", FuzzOne, Seeds);

}  // namespace

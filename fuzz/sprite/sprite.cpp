// A sprite file loaded for a texture of fuzzed size, then painted: modules, frames (nested
// ones included), animation frames and animations on fuzzed players, text through the
// sprite as a font; every index any value, since paint calls check theirs.
#include <cstring>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Sprite.h"
#include "content/SpriteFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_sprite.bar";
constexpr int kMaxOps = 32;

enum Op : uint8_t {
  kModule, kStretched, kSkewed, kRotated, kFModule, kFrame, kScaledFrame, kAFrame, kSetAnim, kUpdateAnim, kPaintAnim,
  kText, kWrap, kOpCount
};

// Seven byte values in eight give an index from -1 up to about count, where the edges are; a
// multiple of 8 gives any 32-bit value. So 9 picks the near range and 16 the wild one.
int Index(kvfuzz::Input& in, int count) { return in.U8() % 8 ? in.Range(-1, count) : in.I32(); }
int Coordinate(kvfuzz::Input& in) { return in.Range(-300, 1200); }
// Gives -4.0 to 4.0 in steps of a hundredth, so 250 becomes 2.5; zero and negative scales are
// included.
float Factor(kvfuzz::Input& in) { return static_cast<float>(in.Range(-400, 400)) / 100.0f; }

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(kAssetName, in.File(), in.FileSize());
  LZMAFile* file = LZMAFile::Open(kAssetName);
  if (!file) return 0;
  // The animation players are shared by every sprite; start them as a new library's.
  for (int p = 0; p < Sprite::kMaxPlayers; ++p) {
    // These arrays are static and outlive the sprite. Without the reset a player could keep an
    // animation number from an earlier input, and the same bytes would not replay the same way.
    Sprite::_current_animation[p] = Sprite::_current_frame[p] = Sprite::_current_frame_time[p] = 0;
    Sprite::_loop_count[p] = 0;
  }

  Sprite* sprite = new Sprite();
  // Half the choices give the plain 256; the others include -1 and 0, which the loader has to
  // answer with an error code, not a crash.
  const int texWidth = in.Bool() ? 256 : in.Range(-1, 4096);
  const int texHeight = in.Bool() ? 256 : in.Range(-1, 4096);
  const int result = sprite->loadSprite(file, in.Range(0, 40), texWidth, texHeight, 0);
  // Zero is success and errors are negative, with kBadTextureSize the lowest. A new error code
  // below it has to move this bound.
  if (result > 0 || result < Sprite::kBadTextureSize) Fail("loadSprite gave %d", result);
  // Closed on both paths, before any painting, so a loaded sprite has to hold all it needs and
  // cannot go back to the file.
  LZMAFile::Close(file);
  if (result != 0) {
    // The manager deletes a sprite that failed: whatever it kept must go cleanly.
    delete sprite;
    return 0;
  }

  Lib3D* lib = g_pLib3D;
  // One 2D pass spans all the steps. It opens only after a successful load, so the early returns
  // above have nothing to close.
  lib->BeginRendering();
  lib->Begin2DRendering();
  std::vector<unsigned short> text;
  // Sixteen entries is the capacity passed to WrapText below, and the most lines it may report.
  std::vector<short> lines(16);
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    // Three times in four the flags stay within the low eight bits; otherwise all 32 bits are
    // fuzzed, unknown flags included.
    const unsigned flags = in.U8() % 4 ? in.U8() : in.U32();
    // Every argument is read into its own variable first: argument order differs between compilers.
    switch (in.U8() % kOpCount) {
      case kModule: {
        const int m = Index(in, sprite->GetNumModules());
        const int x = Coordinate(in), y = Coordinate(in);
        sprite->PaintModule(m, x, y, flags);
        break;
      }
      case kStretched: {
        const int m = Index(in, sprite->GetNumModules());
        const int x = Coordinate(in), y = Coordinate(in);
        const float sx = Factor(in), sy = Factor(in);
        const int ox = in.Range(-50, 50), oy = in.Range(-50, 50);
        sprite->PaintStretchedModule(m, x, y, sx, sy, flags, ox, oy);
        break;
      }
      case kSkewed: {
        short corners[8];
        // Coordinates lie between -300 and 1200, so the cast to short loses nothing.
        for (short& c : corners) c = static_cast<short>(Coordinate(in));
        // The corners are already read, so the index is the one argument still taking input and
        // evaluation order cannot matter.
        sprite->PaintModuleSkewed(Index(in, sprite->GetNumModules()), corners, flags);
        break;
      }
      case kRotated: {
        const bool atPivot = in.Bool();
        const int m = Index(in, sprite->GetNumModules());
        const int x = Coordinate(in), y = Coordinate(in);
        // The pivot is read even when the plain rotation is chosen, so both variants use the same
        // bytes and flipping atPivot does not shift the later steps.
        const int px = in.Range(-64, 64), py = in.Range(-64, 64);
        // Scales the factor to -360 to 360 degrees: 2.5 becomes 225.
        const float angle = Factor(in) * 90;
        if (atPivot)
          sprite->PaintRotatedModuleAtPivot(m, x, y, px, py, angle);
        else
          sprite->PaintRotatedModule(m, x, y, angle);
        break;
      }
      case kFModule: {
        const int n = Index(in, sprite->GetNumFrames());
        // n may be out of range here, so GetFrameModuleCount is itself tested with bad frames, and
        // its answer then bounds the module index. The kAFrame case does the same with animations.
        const int i = Index(in, sprite->GetFrameModuleCount(n));
        const int x = Coordinate(in), y = Coordinate(in);
        sprite->PaintFModule(n, i, x, y, flags, 0, 0, in.Range(0, 3));
        break;
      }
      // Both op values share this body; the Bool, not the op, decides whether the frame is scaled.
      // The scale is read last, and just when it is used.
      case kFrame:
      case kScaledFrame: {
        const bool scaled = in.Bool();
        const int n = Index(in, sprite->GetNumFrames());
        const int x = Coordinate(in), y = Coordinate(in);
        if (scaled)
          sprite->PaintScaledFrame(n, x, y, flags, Factor(in));
        else
          sprite->PaintFrame(n, x, y, flags);
        break;
      }
      case kAFrame: {
        const int a = Index(in, sprite->GetNumAnims());
        const int i = Index(in, sprite->GetAnimFrameCount(a));
        const int x = Coordinate(in), y = Coordinate(in);
        const int ox = in.Range(-20, 20), oy = in.Range(-20, 20);
        sprite->PaintAFrame(a, i, x, y, flags, ox, oy);
        break;
      }
      case kSetAnim: {
        // The players are static, so a bad player or animation number set here stays for later
        // kUpdateAnim and kPaintAnim steps, which have to withstand it.
        const int p = in.Range(-2, Sprite::kMaxPlayers + 1);
        const int a = Index(in, sprite->GetNumAnims());
        if (in.Bool())
          Sprite::SetCurrentAnimation(p, a, in.Range(-2, 5));
        else
          Sprite::ChangeCurrentAnimation(p, a, in.Bool());
        break;
      }
      case kUpdateAnim: sprite->UpdateAnimation(in.Range(-2, Sprite::kMaxPlayers + 1)); break;
      case kPaintAnim: {
        const int p = in.Range(-2, Sprite::kMaxPlayers + 1);
        const bool update = in.Bool();
        const int x = Coordinate(in), y = Coordinate(in);
        if (update)
          sprite->PaintAndUpdateCurrentAnimation(p, x, y, flags);
        else
          sprite->PaintCurrentAnimation(p, x, y, flags);
        break;
      }
      case kText:
      // kText and kWrap run the same code: the text is built and measured, then a Bool picks
      // drawing or wrapping.
      case kWrap: {
        // Text from a strings file is outside input too.
        text.assign(static_cast<size_t>(in.Range(0, 40)), 0);
        // Three units in four come from 32 to 127 and the rest are any 16-bit value. A zero among
        // them ends the text early.
        for (unsigned short& unit : text) unit = in.U8() % 4 ? static_cast<unsigned short>(in.Range(32, 127)) : in.U16();
        // The terminator goes on after the fuzzed units, so even a text of length 0 ends properly;
        // the buffer holds at most 41 units.
        text.push_back(0);
        int w = 0, h = 0;
        sprite->GetStringSize(text.data(), &w, &h);
        if (in.Bool()) {
          const int x = Coordinate(in), y = Coordinate(in);
          const int anchor = in.U8();
          // The bounds reach below 0 and past the longest text, and first may exceed last, so
          // DrawString has to clamp them against the real length.
          const int first = in.Range(-2, 42), last = in.Range(-2, 42);
          sprite->DrawString(text.data(), x, y, anchor, first, last, 0);
        } else {
          const int count = sprite->WrapText(text.data(), lines.data(), static_cast<int>(lines.size()), in.Range(-1, 400));
          // The count has to stay within the 16 entries even when the text would need more lines,
          // for a caller reads that many from the array.
          if (count < 0 || count > static_cast<int>(lines.size())) Fail("WrapText gave %d lines into %zu", count, lines.size());
        }
        break;
      }
    }
  }
  // Closes the two passes in the reverse of the order they were opened, and before the sprite they
  // painted is deleted.
  lib->End2DRendering();
  lib->EndRendering();
  delete sprite;
  kvfuzz::ClearGLErrors();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::SpriteFile s;
  s.modules = {{0, 0, 32, 16}, {32, 0, 16, 16}, {0, 16, 8, 8}};
  const int plain = s.AddFrame({{0, 0, 0, 0}, {1, 10, 0, content::kSpriteMirrorX}});
  const int turned = s.AddFrame({{2, 0, 0, content::kSpriteTurn}, {1, -4, 2, content::kSpriteMirrorY}});
  // Both entries name frames, not modules, because of kSpriteNested, so painting this third frame
  // goes one level down into the two above.
  s.AddFrame({{static_cast<uint16_t>(plain), 5, 5, content::kSpriteNested}, {static_cast<uint16_t>(turned), 0, 0, content::kSpriteNested}});
  s.AddAnim({{0, 2, 0, 0, 0}, {1, 1, 3, 3, content::kSpriteMirrorX}, {2, 3, 0, 0, 0}});
  s.AddAnim({{1, 1, 0, 0, 0}});
  const std::vector<uint8_t> file = content::WriteSpriteFile(s);
  // 256 x 256 texture; paint a module, each frame, an animation frame, then run player 0.
  out.push_back({"three_frames_two_anims",
                 kvfuzz::MakeInput(file, {1, 1, 3, 1, 1, kModule, 1, 1, 1, 100, 1, 100, 1, 0, kFrame, 1, 3, 1, 50, 1,
                                          50, 1, 0, kFrame, 1, 4, 1, 60, 1, 60, 1, 0, kAFrame, 1, 1, 1, 1, 1, 0, 0, 0,
                                          10, 1, 10, 1, 20, 20, 1, 0, kSetAnim, 2, 1, 1, 1, 5, 1, 0, kPaintAnim, 2, 0,
                                          1, 0, 10, 1, 10, 1, 1, 0, kPaintAnim, 2, 0, 1, 0, 10, 1, 10, 1})});
  out.push_back({"text_and_wrap", kvfuzz::MakeInput(file, {1, 1, 0, 1, 1, kText, 6, 65, 1, 66, 1, 67, 1, 32, 1, 68, 1, 69,
                                                           1, 0, 0, 1, 0, 1, 1, 0, 1, 0, kWrap, 4, 70, 1, 32, 1, 71, 0,
                                                           0xff, 0xff, 0, 1, 4})});
  // A texture of no size, and a frame module naming a module that does not exist.
  out.push_back({"no_texture_size", kvfuzz::MakeInput(file, {0, 0, 0, 0, 0, 0})});
  content::SpriteFile bad = s;
  // The file has three modules, 0 to 2, so 9 is well past the end. The change is made on the copy,
  // after AddFrame, leaving the rest of the file well formed.
  bad.fmodules[1].index = 9;
  out.push_back({"frame_module_out_of_range", kvfuzz::MakeInput(content::WriteSpriteFile(bad), {1, 1, 0})});
}

KV_FUZZ_TARGET("sprite", FuzzOne, Seeds);

}  // namespace

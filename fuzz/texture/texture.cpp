// A texture stream of any format code, loaded and uploaded into the headless context,
// then recoloured, masked, rewrapped, lost with the context and loaded again.
#include <GLES/gl.h>

#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Texture.h"
#include "Packages/GamePackageMgr.h"
#include "content/PvrtcEncoder.h"
#include "content/TextureStream.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_texture.bar";
// Bounds the work one input can cause, since kMask and kReload steps can each be costly.
constexpr int kMaxOps = 12;

// An input byte is taken modulo kOpCount, so 12 selects kWrap (12 % 10 = 2). Adding or reordering
// operations changes what existing inputs do; the seeds follow along because they use the
// enumerators.
enum Op : uint8_t { kAlterHSV, kMask, kWrap, kFilter, kLose, kReload, kUpdate, kRenderPixel, kCreate, kRamp, kOpCount };
// Load dispatches on the format code; the other loaders are called after ReadHeader.
enum Loader : uint8_t { kDispatch, kI8, kIndexed, kIndexedMixed, kRGB16, kLoaderCount };

// Only kDispatch goes straight to Load. The other choices need ReadHeader first, and a negative
// header result is returned before any pixel loader runs. The byte is reduced modulo kLoaderCount,
// so 7 means kIndexed and the default case is reached only by kRGB16.
int LoadWith(Texture& tex, LZMAFile* file, uint8_t loader, bool keep) {
  if (loader % kLoaderCount == kDispatch) return tex.Load(file, keep);
  const int header = tex.ReadHeader(file);
  if (header < 0) return header;
  switch (loader % kLoaderCount) {
    case kI8: return tex.Load_I8(file);
    case kIndexed: return tex.LoadIndexed(file, false);
    case kIndexedMixed: return tex.LoadIndexed(file, true);
    default: return tex.LoadRGB16(file, keep);
  }
}

// Accepts 0 or an error code no lower than ERR_SIZE, with ERR_GL as the one exception. ERR_FORMAT
// and ERR_SIZE must also have set mErrorOnSDCard to 1, which proves something only if the caller
// cleared that flag just before loading.
void CheckLoad(const Texture& tex, int result, const char* when) {
  if (result > 0 || (result < Texture::ERR_SIZE && result != Texture::ERR_GL)) Fail("%s: Load gave %d", when, result);
  if ((result == Texture::ERR_FORMAT || result == Texture::ERR_SIZE) && mErrorOnSDCard != 1)
    Fail("%s: Load gave %d without the storage-error flag", when, result);
  // A failed load leaves nothing half made.
  if (result < 0 && (tex.GetGLName(0) != 0 || tex.GetPixels() || tex.GetHSVCount() != 0))
    Fail("%s: failed load (%d) left a name, data or recolouring objects", when, result);
  // The alpha bit is masked off before the comparison, so an empty format with that bit set may
  // also succeed without an OpenGL name.
  if (result == 0 && (tex.GetFormat() & ~kTexAlphaBit) != Texture::FMT_EMPTY && tex.GetGLName(0) == 0)
    Fail("%s: loaded format %d without a name", when, tex.GetFormat());
}

// Loads the texture once, runs up to kMaxOps operations on it, then destroys it and counts the
// names left over. The file stays open throughout because kReload rewinds and reads it again.
// Failed loads don't end the run: the operations must also cope with a texture that holds nothing.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(kAssetName, in.File(), in.FileSize());
  LZMAFile* file = LZMAFile::Open(kAssetName);
  if (!file) return 0;

  const bool keep = in.Bool();
  // Taken before the texture exists, so that each name made from here on counts towards the leak
  // check at the end.
  const unsigned int mark = kvfuzz::TextureNameMark();
  Texture* tex = new Texture(in.Range(-1, 7), 0);
  const uint8_t loader = in.U8();
  // CheckLoad reads this global flag, so a value left by an earlier load would hide a missing one.
  mErrorOnSDCard = 0;
  int result = LoadWith(*tex, file, loader, keep);
  CheckLoad(*tex, result, "first load");

  // Declared outside the loop so that the bytes handed to SetMask stay alive after the step, until
  // the next kMask refills them.
  std::vector<uint8_t> mask;
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    switch (in.U8() % kOpCount) {
      case kAlterHSV: {
        // What the garage asks for: a hue in degrees, saturation and value shifts.
        const float hue = static_cast<float>(in.Range(-360, 360));
        // Whole steps from -100 to 100 become -1.0 to 1.0.
        const float sat = static_cast<float>(in.Range(-100, 100)) / 100.0f;
        const float val = static_cast<float>(in.Range(-100, 100)) / 100.0f;
        const float ref = static_cast<float>(in.Range(0, 360));
        tex->AlterHSV(hue, sat, val, ref);
        break;
      }
      case kMask: {
        // Mask data is outside input too: any side against any length.
        mask.assign(static_cast<size_t>(in.Range(0, 4096)), 0);
        for (uint8_t& b : mask) b = in.U8();
        // Either the texture's true width or an arbitrary side, negative ones included. Neither is
        // tied to the mask length drawn above.
        const int side = in.Bool() ? tex->GetWidth() : in.Range(-4, 512);
        // An empty vector's data() need not be null, so the null pointer is passed explicitly to
        // cover that case.
        tex->SetMask(mask.empty() ? nullptr : mask.data(), side, static_cast<int>(mask.size()));
        break;
      }
      case kWrap:
        // OpenGL sets texture parameters on whichever texture is bound, so bind first. After a
        // context loss the name is 0 and this binds the default texture.
        glBindTexture(GL_TEXTURE_2D, tex->GetGLName(0));
        {
          // Read into a local first because C++ leaves the order of argument evaluation open. Two
          // reads inside one call could swap the values between compilers, and an input would no
          // longer replay the same way.
          const auto s = static_cast<_GXTexWrapMode>(in.Range(0, 2));
          tex->SetWrapping(s, static_cast<_GXTexWrapMode>(in.Range(0, 2)));
        }
        break;
      case kFilter:
        glBindTexture(GL_TEXTURE_2D, tex->GetGLName(0));
        {
          // Drawn before the call for the same reason as the wrap modes: a fixed read order.
          const int minFilter = in.Range(-1, 6);
          tex->SetFiltering(minFilter, in.Range(-1, 6));
        }
        break;
      case kLose:
        tex->OGLContextLost();
        if (tex->GetGLName(0) != 0 || tex->GetPixels()) Fail("context loss kept a name or data");
        break;
      case kReload:
        // As the texture library does before it loads a lost texture again.
        tex->ClearNamesLost();
        // The previous load moved the read position, so the header would otherwise be read from
        // the middle of the stream.
        file->fseek(0, 0);
        mErrorOnSDCard = 0;
        result = LoadWith(*tex, file, loader, in.Bool());
        CheckLoad(*tex, result, "reload");
        break;
      case kUpdate:
        tex->UpdateTexture();
        break;
      case kRenderPixel: {
        // Coordinates from the drawing code: anything from a little outside to a little past.
        const float u = static_cast<float>(in.Range(-200, 1200)) / 1000.0f;
        const float v = static_cast<float>(in.Range(-200, 1200)) / 1000.0f;
        tex->RenderPixel(u, v, in.U32());
        break;
      }
      case kCreate: {
        // Create makes a new texture in the same object, so the old names are dealt with first, as
        // before a reload.
        tex->ClearNamesLost();
        const int w = in.Range(-1, 300), h = in.Range(-1, 300);
        tex->Create(w, h, in.Bool() ? GL_LUMINANCE_ALPHA : in.Range(0, 0x2000));
        break;
      }
      case kRamp:
        tex->ClearNamesLost();
        // Half the choices go to the sizes 16 and 256; the rest cover odd, zero and negative
        // sizes.
        tex->CreateRamp(in.Bool() ? (in.Bool() ? 16 : 256) : in.Range(-2, 300));
        break;
    }
  }
  // Must come before the count below, or the texture's own live names would be reported as left
  // behind.
  delete tex;
  LZMAFile::Close(file);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (const unsigned int live = kvfuzz::LiveTexturesSince(mark)) Fail("the texture left %u OpenGL names behind", live);
  // GL errors and the storage flag are global and outlive this call, so they are reset for the
  // next input in the same process.
  kvfuzz::ClearGLErrors();
  mErrorOnSDCard = 0;
  return 0;
}

// ---- seeds: one stream of every format the content builder writes

std::vector<uint8_t> Picture(int w, int h, bool alpha) {
  // w is widened before multiplying, so the product is computed as size_t and not as int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // The casts keep only the low byte, giving a varied pattern: at i = 60, red is 420 - 256 =
    // 164.
    rgba[i] = static_cast<uint8_t>(i * 7);
    rgba[i + 1] = static_cast<uint8_t>(255 - i);
    rgba[i + 2] = static_cast<uint8_t>(i * 3 + 40);
    rgba[i + 3] = alpha ? static_cast<uint8_t>(i * 11) : 255;
  }
  return rgba;
}

// Control bytes are consumed in the order FuzzOne reads them, so adding or moving a read there
// changes what these lists do. A builder that returns an empty stream adds no seed.
void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Keep, then recolour, wrap, lose the context and load again.
  std::vector<uint8_t> ops = {1, 0, kDispatch, kAlterHSV, 0x40, 0x01, 0x32, 0x00, 0x64, 0x00, 0x10, 0x00, kWrap, 1, 0,
                                    kLose, kReload, 1, kMask, 0x40, 0x00, 1, 2, 3, 4};
  auto add = [&](const char* name, const std::vector<uint8_t>& stream) {
    if (!stream.empty()) out.push_back({name, kvfuzz::MakeInput(stream, ops)});
  };
  // The direct loaders: load, write a texel, re-upload, lose the context, load again.
  auto direct = [&](const char* name, Loader loader, const std::vector<uint8_t>& stream) {
    const std::vector<uint8_t> control = {1, 0, loader, kRenderPixel, 0xf4, 0x01, 0xf4, 0x01, 0x11, 0x22, 0x33, 0x44,
                                          kUpdate, kLose, kReload, 1, kRamp, 1, 0};
    if (!stream.empty()) out.push_back({name, kvfuzz::MakeInput(stream, control)});
  };
  std::vector<uint8_t> grey(8 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 4);
  direct("i8", kI8, content::TextureStreamI8(8, 8, grey));
  std::vector<uint16_t> palette;
  for (int i = 0; i < 16; ++i) palette.push_back(content::PackRGB565(static_cast<uint8_t>(i * 16), 0, 255));
  std::vector<uint16_t> mixed;
  for (int i = 0; i < 16; ++i) mixed.push_back(content::PackRGB5A3(255, static_cast<uint8_t>(i * 16), 0, i < 8 ? 255 : 96));
  std::vector<uint8_t> indices(8 * 4);
  // Wraps at 16 to match the palette size, so each index names an existing entry.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 16);
  // The same palette is passed twice, which gives the stream two frames over one set of indices.
  direct("indexed_two_frames", kIndexed, content::TextureStreamIndexed(8, 4, 16, {palette, palette}, indices));
  direct("indexed_mixed_alpha", kIndexedMixed, content::TextureStreamIndexed(8, 4, 16, {mixed}, indices));
  // Two bytes a pixel, luminance and alpha, for 8 by 8 pixels.
  std::vector<uint8_t> la(8 * 8 * 2);
  for (size_t i = 0; i < la.size(); ++i) la[i] = static_cast<uint8_t>(i * 9);
  direct("rgb16_luminance_alpha", kRGB16, content::TextureStreamRGB16(8, 8, la));
  add("rgba8", content::TextureStreamRGBA8(4, 4, Picture(4, 4, true)));
  add("rgba4444", content::TextureStreamRGBA4444(4, 4, Picture(4, 4, false)));
  add("empty", content::TextureStreamEmpty(16, 16));
  content::J2kImage image;
  image.width = 4;
  image.height = 4;
  image.components = 4;
  for (uint8_t b : Picture(4, 4, true)) image.samples.push_back(b);
  add("jpeg2000", content::TextureStreamJpeg2000(image));
  add("pvrtc4_mips", content::TextureStreamPvrtcFromRGBA(Picture(8, 8, true), 8, 8, false, true));
  add("pvrtc2", content::TextureStreamPvrtcFromRGBA(Picture(16, 8, false), 16, 8, true, false));
  std::vector<std::vector<uint8_t>> levels;
  // Sides 8, 4, 2 and 1 give four levels; the loop ends when 1 / 2 becomes 0. Each level is sized
  // by AtcLevelSize, not by its pixel count.
  for (int side = 8; side >= 1; side /= 2)
    levels.push_back(std::vector<uint8_t>(content::AtcLevelSize(content::kTexAtcRGBA, side, side), 0x5a));
  add("atc_rgba", content::TextureStreamAtc(8, 8, content::kTexAtcRGBA, levels));
  add("atc_rgb_one_level",
      content::TextureStreamAtc(4, 4, content::kTexAtcRGB, {std::vector<uint8_t>(content::AtcLevelSize(content::kTexAtcRGB, 4, 4), 0x33)}));
}

KV_FUZZ_TARGET("texture", FuzzOne, Seeds);

}  // namespace

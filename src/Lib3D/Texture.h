// One OpenGL ES texture made from one texture stream of a package: RGBA8, RGBA8 turned
// into 4444, a JPEG 2000 codestream, PVRTC 2 or 4 bpp in its container (decoded in
// software where the GPU lacks the format), ATC levels, or empty. A texture loaded with
// the keep flag retains its pixel data so that it can be recoloured (CAlterHSV).
#pragma once

#include <GLES/gl.h>

class CAlterHSV;
class LZMAFile;

// Nonzero repeats, 0 clamps to the edge.
enum _GXTexWrapMode {
  GX_CLAMP = 0,
  GX_REPEAT = 1,
  GX_MIRROR = 2,
};

// Bit of the format field set when the texture has alpha (the render lists sort on it).
constexpr int kTexAlphaBit = 0x40;

class Texture {
 public:
  // Stream format codes.
  enum {
    FMT_JPEG2000 = 4,
    FMT_PVRTC_2 = 5,
    FMT_PVRTC_4 = 6,
    FMT_RGBA8 = 8,
    FMT_EMPTY = 512,
    FMT_RGBA4444 = 1024,
    FMT_ATC_RGB = 0x8C92,
    FMT_ATC_RGBA = 0x8C93,
  };
  // Load results.
  enum {
    ERR_PAYLOAD = -1,       // the payload cannot be allocated, or a JPEG 2000 image does not decode
    ERR_NAMES = -2,         // the name array cannot be allocated
    ERR_DECODE_BUFFER = -3, // the PVRTC decode buffer cannot be allocated
    ERR_FORMAT = -4,        // unknown format code
    ERR_SIZE = -5,          // a size in the stream does not fit its format or the stream
    ERR_GL = -111,          // OpenGL refused an indexed texture's upload
  };
  // PVR container header, all fields u32.
  enum {
    PVR_HEADER_SIZE = 0,
    PVR_HEIGHT = 4,
    PVR_WIDTH = 8,
    PVR_MIPMAP_COUNT = 12,
    PVR_FLAGS = 16,
    PVR_BPP = 24,
    PVR_ALPHA_MASK = 40,
    PVR_MIN_HEADER = 44,    // the fields read end here
    PVR_TYPE_2BPP = 24,
    PVR_TYPE_4BPP = 25,
    PVR_FLAG_MIPMAPS = 0x100,
  };

  // An empty texture for a slot of a package (the library's placeholder uses slot -1).
  Texture(int slot, int package);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Reads one stream from the file's position and uploads it. 0, or an ERR_ code; a
  // stream that does not fit its format also sets the storage-error flag.
  int Load(LZMAFile* file, bool keep);
  // What Load does before it dispatches: clears the storage-error flag and the previous
  // load, reads the header. For the loaders below, which Load does not dispatch to.
  int ReadHeader(LZMAFile* file);

  // Loaders called directly after ReadHeader; each reads the u32 payload size and payload.
  // width x height bytes of luminance, rows in the order OpenGL takes them.
  int Load_I8(LZMAFile* file);
  // Palette size byte (0: 256), frame count byte, one palette of u16 colours per frame,
  // then width x height index bytes in 8 x 4 tiles; one name per frame (GetGLName(frame)).
  // Colours are RGB565, or with mixedAlpha RGB555 (top bit set) / 3-bit-alpha 4444.
  int LoadIndexed(LZMAFile* file, bool mixedAlpha);
  // width x height 16-bit texels in 4 x 4 tiles; the low 6 bits of the format code name
  // the OpenGL format, and only 3 (luminance-alpha) is known.
  int LoadRGB16(LZMAFile* file, bool keep);
  // The retained tiled data (luminance 8 x 4, luminance-alpha or RGBA8 4 x 4) into rows,
  // uploaded again whole.
  int UpdateTexture();
  // An empty, zero-filled texture kept for drawing into; only GL_LUMINANCE_ALPHA is made.
  int Create(int width, int height, int kind);
  // side x side luminance-alpha: luminance rises along s, alpha along t, 0 to 255.
  int CreateRamp(int side);
  int CreateRamp16() { return CreateRamp(16); }
  int CreateRamp256() { return CreateRamp(256); }
  // Writes one texel of the retained data at (u, v), each 0 to 1 and clamped to the edge,
  // then uploads the whole image. The texel's bytes from the lowest: L; L, A; R, G, B, A.
  int RenderPixel(float u, float v, unsigned int texel);

  // The context is lost: its names are gone, and so is the retained data.
  void OGLContextLost();
  void CleanHSV();
  // Recolours retained data (see CAlterHSV) and uploads it again.
  void AlterHSV(float hue, float saturation, float brightness, float reference);
  // Hands the paint mask (length bytes, owned by the caller) to the recolouring objects:
  // level by level, side x side bytes each, side halving (side: the first level's).
  void SetMask(unsigned char* mask, int side, int length);
  // For the texture bound now; calls OpenGL only when the pair changes.
  void SetWrapping(_GXTexWrapMode s, _GXTexWrapMode t);
  // Borrows an OpenGL name for one drawing call; never deleted by this texture.
  void AttachTexture(int name);

  // Filter codes 0 to 5 as OpenGL filters, -1 for anything else.
  static int getOpenGLFiltering(int filter);
  void SetFiltering(int minFilter, int magFilter);
  int CreateDepth() { return 0; }
  void SetActive() {}

  // What the drawing layer binds: the name for a variant, 0 when there is none.
  unsigned int GetGLName(int variant) const;
  int GetDataSize() const { return m_dataSize; }
  bool HasAlpha() const { return (m_format & kTexAlphaBit) != 0; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetFormat() const { return m_format; }
  int GetSlot() const { return m_slot; }
  int GetLevelCount() const { return m_levelCount; }
  bool NamesLost() const { return m_namesLost != 0; }
  void ClearNamesLost() { m_namesLost = 0; }
  bool HardwarePVRTC() const { return m_hwPVRTC != 0; }
  const unsigned char* GetPixels() const { return m_pixels; }
  int GetHSVCount() const { return m_hsvCount; }
  CAlterHSV* GetHSV(int i) const { return m_hsv && i >= 0 && i < m_hsvCount ? m_hsv[i] : nullptr; }

  int LoadRGBA(LZMAFile* file, bool keep);
  int LoadRGBA_4444(LZMAFile* file);
  int LoadRGBA_JPG(LZMAFile* file);
  int LoadPVRTC(LZMAFile* file, bool keep);
  int LoadATC(LZMAFile* file, bool keep);
  void StoreRGBA(bool buildHSV);
  void StorePVRTC(bool buildHSV);
  void StoreATC(bool unused);

  int m_namesLost;
  int m_width;
  int m_height;
  int m_format;
  int m_slot;
  unsigned int m_bpp;
  int m_paletteSize;
  int m_nameCount;
  unsigned char* m_pixels;
  unsigned char* m_palette;
  unsigned int m_wrapS;
  unsigned int m_wrapT;
  int m_pixelFormat;
  int m_dataSize;
  GLuint* m_names;
  unsigned char* m_scratch;
  int m_internalFormat;
  unsigned char m_hwPVRTC;
  CAlterHSV** m_hsv;
  int m_levelCount;
  unsigned int m_compressedFormat;
  unsigned char* m_decodeBuffer;

 private:
  int ReadPayload(LZMAFile* file);
  int CreateName();
  void Reset();
  int Fail(int code, const char* why);
  void FreeHSVObjects();
  void SetAnisotropy();

  int FailMade(int code, const char* why);
  int DetiledShape(int& tileW, int& tileH, int& bytes) const;

  int m_hsvCount;         // entries of m_hsv
  unsigned int m_scratchSize;
  unsigned int m_pvrHeader;  // PVRTC: where level 0 starts in the container
};

// Stream buffers: the engine's array allocation (32-byte alignment requested); asserts
// when it gets nothing. Either may release what the other allocated.
void* VideoAlloc(unsigned int size);
void VideoFree(void* block);
// Levels of a full chain down to 1 x 1 (8 x 2: 4).
int CountNumMipLevels(int width, int height);
// Trilinear minification and linear magnification on the bound texture.
void SetTexFilter(unsigned int unused);

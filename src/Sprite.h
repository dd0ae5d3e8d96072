// A sprite sheet: rectangles (modules) of one texture, frames that place modules (or whole
// frames, nested) with mirror and quarter-turn transforms, and animations that show frames
// for a number of updates. Every 2D picture and font glyph is drawn through one; the
// sprite manager creates, loads and frees them. The texture of sprite n of a package is
// texture id n + 1 of that package.
//
// Sprite file (little-endian): s16 and s32 unused; s16 module count NM (> 0) and NM
// modules (s16 x, s16 y, u16 w, u16 h in texture pixels, y from the top); s16 NF and NF
// 6-byte frame modules (index low byte, s16 dx, s16 dy, flags); s16 NR and NR 4-byte
// frames (u8 count, unused byte, u16 first frame module) followed by 4 x NR unused bytes;
// s16 NA and NA 7-byte animation frames (frame index low byte, u8 duration, s16 dx,
// s16 dy, flags); s16 NN and NN animations (s16 count, of which the low byte is kept, u16
// first animation frame). Flags: bit 0 mirror left-right, 1 mirror top-bottom, 2 quarter
// turn clockwise, 3 carried along, 4 (frame modules) the index names a frame, bits 6-7
// bits 8 and 9 of the index. Every index is checked against its table when loading.
//
// Painting flags (32 bits): bits 0-3 as above, bit 5 makes PaintAFrame apply the
// animation frame's offset, bits 16-23 a transparency t drawn with alpha 255 - t.
#pragma once

#include <cstdint>

class Lib3D;
class LZMAFile;

class Sprite {
 public:
  static constexpr int kMaxPlayers = 40;
  // Deeper nesting is taken for a cycle in the frame data: it is logged and not painted.
  static constexpr int kMaxPaintDepth = 9;
  static constexpr int kFModuleBytes = 6;
  static constexpr int kAFrameBytes = 7;

  // loadSprite results.
  enum {
    kLoadOk = 0,
    kNoModules = -1,
    kNoMemoryFModules = -2,
    kNoMemoryFrameCounts = -3,
    kNoMemoryFrameStarts = -4,
    kTruncated = -5,
    kNoMemoryAFrames = -6,
    kNoMemoryAnimCounts = -7,
    kNoMemoryAnimStarts = -8,
    kBadFModuleIndex = -9,  // a frame module names a module or frame that does not exist
    kBadFrame = -10,        // a frame's run of frame modules leaves the table
    kBadAFrameIndex = -11,  // an animation frame names a frame that does not exist
    kBadAnimation = -12,    // an animation's run of animation frames leaves the table
    kModulesMissing = -13,
    kBadTextureSize = -14,
  };

  Sprite();
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  void InitSprite();
  // Reads one sprite file at the reader's position; 0 or a negative code above. After a
  // failure the sprite keeps what it had read; the caller deletes it.
  int loadSprite(LZMAFile* file, int spriteIndex, int texWidth, int texHeight, int packageIndex);
  int loadSprite_0(LZMAFile* file);
  int loadSprite_1(LZMAFile* file);
  int loadSprite_2(LZMAFile* file);
  void FreeSprite();

  // ---- queries (0 or an empty rectangle for indices out of range)
  int getModuleW(int m) const;
  int getModuleH(int m) const;
  int GetFrameModuleX(int n, int i) const;
  int GetFrameModuleY(int n, int i) const;
  int GetFrameModuleWidth(int n, int i) const;
  int GetFrameModuleHeight(int n, int i) const;
  // {dx, dy, dx + module width, dy + module height} of frame module i of frame n.
  void GetFModuleRect(int* out, int n, int i) const;
  // The frame's bounding rectangle placed at (x, y) with the flags and the offsets:
  // {left, top, right, bottom}; returns the width. A frame without frame modules measures
  // 0 x 0 at 1000, 1000 (plus the placement).
  int ComputeFrameRect(int* out, int n, int x, int y, unsigned flags, int ox, int oy) const;
  void ComputeFrameSize(int n, int* w, int* h) const;
  // Offsets of animation frame i of animation a as unsigned 16-bit values.
  unsigned short GetAFrameX(int a, int i) const;
  unsigned short GetAFrameY(int a, int i) const;
  int GetAFrameWidth(int a, int i) const;
  int GetAFrameHeight(int a, int i) const;
  // {x, y, x + width, y + height} of the frame animation frame i shows; returns the bottom.
  int ComputeAFrameRect(int* out, int a, int i, int x, int y) const;
  void GetModuleRect(int* out, int m, int x, int y) const;
  // x and y offsets of frame n's frame modules, at most count of them.
  void FillCurveWithFModules(int n, int* xs, int* ys, int count) const;
  // Frame index shown by animation frame i of animation a, or -1.
  int GetAFrameFrame(int a, int i) const;
  int GetAFrameDuration(int a, int i) const;

  // ---- painting through the 2D batch (x, y in layout pixels)
  void PaintModule(int m, int x, int y, int a, int b, unsigned flags);
  void PaintModule(int m, int x, int y, unsigned flags) { PaintModule(m, x, y, 0, 0, flags); }
  // Scaled by sx, sy; the drawn size follows the module's width and height (also with a
  // quarter turn), corrected so that modules at scaled offsets ox, oy meet without gaps.
  void PaintStretchedModule(int m, int x, int y, float sx, float sy, unsigned flags, int ox, int oy);
  // Onto four corners (x, y shorts: the module's top-left, top-right, bottom-right,
  // bottom-left), in white.
  void PaintModuleSkewed(int m, short* corners, unsigned flags);
  // Turned by angle (radians) about its centre, which lands on (x, y); white and opaque.
  void PaintRotatedModule(int m, int x, int y, float angle);
  void PaintRotatedModuleAtPivot(int m, int x, int y, int px, int py, float angle);
  // Callers start with depth 0; a and b are not read.
  void PaintFModule(int n, int i, int x, int y, unsigned flags, int a = 0, int b = 0, int depth = 0);
  void PaintFrame(int n, int x, int y, unsigned flags, int depth = 0);
  void PaintScaledFModule(int n, int i, int x, int y, unsigned flags, float scale, int depth = 0);
  void PaintScaledFrame(int n, int x, int y, unsigned flags, float scale, int depth = 0);
  void PaintAFrame(int a, int i, int x, int y, unsigned flags, int ox, int oy);

  // ---- animation players: 40 slots shared by every sprite
  static void SetCurrentAnimation(int p, int a, int times);
  static void SetCurrentAnimation(int p, int a, bool loop);
  static void ChangeCurrentAnimation(int p, int a, int times);
  static void ChangeCurrentAnimation(int p, int a, bool loop);
  // The current frame, or -1 for a slot out of range or an animation this sprite lacks
  // (or one of no frames).
  int UpdateAnimation(int p);
  bool IsAnimationDone(int p) const;
  int PaintCurrentAnimation(int p, int x, int y, unsigned flags);
  int PaintAndUpdateCurrentAnimation(int p, int x, int y, unsigned flags);
  static int GetCurrentAnimation(int p);
  static int GetCurrentAnimationFrame(int p);
  int GetCurrentAnimationFrameId(int p) const;
  int GetCurrentAnimationPos(int p) const;
  int GetAnimationLength(int a) const;

  // ---- font options (read by text drawing)
  void SetModuleSpacing(int spacing) { _charSpacing = spacing; }
  void SetLineSpacing(int spacing) { _lineSpacing = spacing; }
  static void InitFrCharMaps();

  // ---- fonts (SpriteFont.cpp): glyph g is frame module g of frame 0; module 0 gives the
  // line height and the width of a space. Anchors: 1 centre x, 2 right, 0x10 centre y,
  // 0x20 bottom.
  static const unsigned short _map_char[256];    // 8-bit code -> glyph
  static const unsigned short _map_assian[656];  // wide fonts: code units in glyph order
  static const unsigned int _fontColorsList[5];  // text colour codes 0-4, 0xAARRGGBB
  static const unsigned char _fr_accent_chars[18];
  static unsigned short _map_char_fr[256];        // French accents on their base letters
  static unsigned short _map_char_fr_upper[256];  // the same, folded to capitals
  static int GetMapChar(int code);
  // Glyph of a code unit: wide fonts search _map_assian (0 when absent); ordinary fonts
  // fold to capitals when _upperCase is set and map 0-255 (anything above is glyph 0).
  int GetModuleByChar(int code);
  // first and last are inclusive and clamped to the text; either output may be null.
  void GetStringSize(const unsigned short* text, int* w, int* h, int first, int last);
  void GetStringSize(const char* text, int* w, int* h, int first, int last);
  void GetStringSize(const unsigned short* text, int* w, int* h);
  void GetStringSize(const char* text, int* w, int* h);
  void GetStringSize(int id, int* w, int* h, int first, int last);
  void GetStringSize(int id, int* w, int* h);
  // Return the width of the first line drawn (0 for an empty text).
  int DrawString(const unsigned short* text, int x, int y, int anchor, int first, int last, int flags);
  int DrawString(const char* text, int x, int y, int anchor, int first, int last, int flags);
  int DrawString(const unsigned short* text, int x, int y, int anchor, int flags);
  int DrawString(const char* text, int x, int y, int anchor, int flags);
  int DrawString(int id, int x, int y, int anchor, int flags);
  int DrawString(int id, int x, int y, int anchor, int first, int last, int flags);
  void DrawPage(const unsigned short* text, int x, int y, int anchor, int flags);
  void DrawPage(const char* text, int x, int y, int anchor, int flags);
  void DrawPage(int id, int x, int y, int anchor, int flags);
  // Wrap table: [0] line count L, then per line k (1..L) [2k - 1] its end index and [2k] its
  // width. capacity is the table's size in entries: lines beyond (capacity - 1) / 2 are
  // left out. Returns L.
  int WrapText(const unsigned short* text, short* table, int capacity, int width);
  int WrapText(const char* text, short* table, int capacity, int width);
  template <int N>
  int WrapText(const unsigned short* text, short (&table)[N], int width) { return WrapText(text, table, N, width); }
  template <int N>
  int WrapText(const char* text, short (&table)[N], int width) { return WrapText(text, table, N, width); }
  // count -1: every line from firstLine.
  void DrawWrap(const unsigned short* text, const short* table, int x, int y, int firstLine, int count, int anchor,
                int flags);
  void DrawWrap(const char* text, const short* table, int x, int y, int firstLine, int count, int anchor, int flags);
  // Characters start to end - 1.
  void DrawSubString(const unsigned short* text, int x, int y, int anchor, int start, int end, int flags);
  void DrawSubString(const char* text, int x, int y, int anchor, int start, int end, int flags);
  void GetWrapTextSize(const unsigned short* text, const short* table, int firstLine, int count, int* w, int* h);
  void DrawWrappedPage(const char* text, int x, int y, int width, int anchor);
  // Sets the bits of the modules an 8-bit text uses (bits holds a bit per module).
  void FillUsedChars(unsigned char* bits, const char* text);
  bool FontHasCharacter(int code);
  friend struct SpriteFontText;

  int GetNumModules() const { return _nModules; }
  int GetNumFrames() const { return _nFrames; }
  int GetNumFModules() const { return _nFModules; }
  int GetNumAFrames() const { return _nAFrames; }
  int GetNumAnims() const { return _nAnims; }
  int GetFrameModuleCount(int n) const { return ValidFrame(n) ? _frames_nfm[n] : 0; }
  int GetAnimFrameCount(int a) const { return ValidAnim(a) ? _anims_naf[a] : 0; }

  int _nModules;
  uint16_t* _modules_w;
  uint16_t* _modules_h;
  float* _modules_u;
  float* _modules_v;
  float* _modules_du;
  float* _modules_dv;
  int _nFrames;
  uint8_t* _frames_nfm;
  uint16_t* _frames_startfm;
  int _nFModules;
  uint8_t* _fmodules;
  int _nAnims;
  uint8_t* _anims_naf;
  uint16_t* _anims_startaf;
  int _nAFrames;
  uint8_t* _aframes;
  int _color;
  int _prevColor;
  bool _upperCase;
  int _lineSpacing;
  int _charSpacing;
  bool _wideFont;
  int _packageIndex;
  int _spriteIndex;
  Lib3D* _lib3D;
  int _texWidth;
  int _texHeight;

  static int _current_animation[kMaxPlayers];
  static int _current_frame[kMaxPlayers];
  static int _current_frame_time[kMaxPlayers];
  static uint8_t _loop_count[kMaxPlayers];

 private:
  bool ValidModule(int m) const { return m >= 0 && m < _nModules && _modules_w; }
  bool ValidFrame(int n) const { return n >= 0 && n < _nFrames && _frames_nfm; }
  bool ValidAnim(int a) const { return a >= 0 && a < _nAnims && _anims_naf; }
  // Record of frame module i of frame n (i may run past the frame's count, not past the
  // table), or null.
  const uint8_t* FModule(int n, int i) const;
  const uint8_t* AFrame(int a, int i) const;
  // Texture coordinates of the corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) of
  // module m drawn with the transform bits.
  void ModuleUV(int m, unsigned flags, float* st) const;
  Lib3D* Select2DTexture() const;
  int Validate() const;
  // The slot's frame kept inside the animation a of c frames.
  static int PlayerFrame(int p, int c);
};

// Hue, saturation and value recolouring of retained texture data: RGBA8 pixels, or the two
// colour words of each 8-byte PVRTC 4 bpp block of one level. The colours as loaded are
// kept in HSV, so every recolouring starts from them and shifts never add up.
#pragma once

#include <cstdint>

struct THsv {
  float h;  // degrees, 0 to below 360; -1 for black
  float s;  // 0..1
  float v;  // 0..1
};

struct TRgba {
  unsigned char r, g, b, a;
};

class CAlterHSV {
 public:
  // RGBA8 form: width x height pixels of 4 bytes at data (the flag tells the forms apart).
  CAlterHSV(int width, int height, void* data, bool rgba);
  // PVRTC form: width x height blocks of one level, in stored order, at data.
  CAlterHSV(int width, int height, void* data);
  ~CAlterHSV();
  CAlterHSV(const CAlterHSV&) = delete;
  CAlterHSV& operator=(const CAlterHSV&) = delete;

  // The paint-region mask, owned by the caller; recolouring reads no byte at or past
  // length. RGBA8: one byte per 4 pixels, 2 bits each (pixel 4k + j in bits 2j, 2j + 1 of
  // byte k). PVRTC: one byte per block. Region codes: 1 for reference 300, 2 for 200.
  void SetMask(const unsigned char* mask, int length);
  const unsigned char* GetMask() const { return m_mask; }
  int GetMaskLength() const { return m_maskLength; }

  // RGBA8: recolours the masked pixels of the region; without a mask nothing changes.
  void AlterRGBA(float hue, float saturation, float brightness, float reference);
  // PVRTC: recolours the masked blocks, or without a mask every colour near the
  // reference hue.
  void AlterHSV(float hue, float saturation, float brightness, float reference);

  static void RGBAtoHSV(TRgba* rgba, THsv* hsv);
  static void HSVtoRGBA(THsv* hsv, TRgba* rgba);

  // PVRTC colour words; first marks the block's first word, whose bit 0 is the mode.
  static TRgba Decode(unsigned short word, bool first);
  static unsigned short Encode(TRgba colour, bool first, bool opaque);

  // One colour word from its loaded HSV and alpha. Alter leaves colours outside the hue
  // window of the reference (or darker than 0.2) alone; Alter2 has no window.
  static void Alter(THsv* loaded, unsigned char alpha, unsigned short* word, bool first, float hue,
                    float saturation, float brightness, float reference);
  static void Alter2(THsv* loaded, unsigned char alpha, unsigned short* word, bool first, float hue,
                     float saturation, float brightness, float reference);

  // --- kept for completeness; nothing in the game calls these ---
  // Rewrites every block's words through decode and encode, with no mask or loaded colours.
  void AlterHSVDirrect(float hue, float saturation, float brightness, float reference);
  static unsigned short Alter(unsigned short word, bool first, float hue, float saturation, float brightness,
                              float reference);
  // The shifted colour of a loaded HSV, to RGB.
  static void Alter3(THsv* loaded, TRgba* out, float hue, float saturation, float brightness, float reference);

  // A 4 bpp decoder of its own over the static work tables, up to 256 x 256 blocks with
  // power-of-two sides. out takes (width x 4) x (height x 4) RGBA8 texels; false when the
  // sides are unusable.
  bool Decompress(unsigned char* out);
  static bool Decompress(const void* data, int blocksW, int blocksH, unsigned char* out);
  // Upscales the block colours of m_imgA or m_imgB into m_imageA or m_imageB.
  static void InterpA(int blocksW, int blocksH);
  static void InterpB(int blocksW, int blocksH);
  // A block colour as the decoder widens it (low bits replicated).
  static TRgba Color(unsigned short word, bool first);
  // Stored index of block (x, y) of a blocksW x blocksH level.
  static int zOrder(int x, int y, int blocksW, int blocksH);
  // Fills the w x h square of m_zOrder at (x, y) with twiddled indices from start.
  static void fillZOrder(int x, int y, int w, int h, int start);

  static constexpr int kZSide = 256;
  static unsigned short m_zOrder[kZSide * kZSide];

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetCount() const { return m_count; }
  bool IsRGBA() const { return m_colours2 == nullptr; }
  bool IsValid() const { return m_count == 0 || m_colours != nullptr; }

 private:
  static bool EnsureWorkTables();
  static void Interp(const TRgba* blocks, TRgba* image, int blocksW, int blocksH);

  THsv* m_colours = nullptr;              // per pixel, or per block for the first word
  THsv* m_colours2 = nullptr;             // PVRTC: per block for the second word
  unsigned char* m_alphas = nullptr;      // PVRTC: decoded alpha of each first word
  unsigned char* m_alphas2 = nullptr;     // PVRTC: of each second word
  unsigned char* m_data;                  // not owned
  const unsigned char* m_mask = nullptr;  // not owned
  int m_maskLength = 0;
  int m_width;
  int m_height;
  int m_count;

  // Work tables of the decoder above, made on its first use.
  static uint32_t* m_mod;
  static TRgba* m_imgA;
  static TRgba* m_imgB;
  static TRgba* m_imageA;
  static TRgba* m_imageB;
};

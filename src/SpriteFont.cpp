// Bitmap fonts: a font is a sprite whose frame 0 holds one frame module per glyph. Module 0
// gives the line height and the width of a space. Measuring, drawing with anchors and colour
// codes, and word wrapping to a pixel width.
#include <algorithm>
#include <cstring>

#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Sprite.h"

// 8-bit character code -> glyph.
const unsigned short Sprite::_map_char[256] = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 0-15
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 16-31
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,  // 32-47
     16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  // 48-63
     32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  // 64-79
     48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  // 80-95
     64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  // 96-111
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90, 150, 151, 152,   0,   0,  // 112-127
      0,   0, 184, 185,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 128-143
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 144-159
      0, 147,   0, 185,   0,   0,   0,   0,   0, 148, 153,   0,   0,   0,   0,   0,  // 160-175
    154,   0,   0,   0,   0,   0,   0,   0,   0,   0, 154, 153, 154,   0,   0, 149,  // 176-191
     96,  97,  98,  99, 100, 101,   0, 102, 103, 104, 105, 106, 107, 108, 109, 110,  // 192-207
      0, 111, 112, 113, 114, 115, 116,   0,   0, 117, 118, 119, 120,   0,   0, 121,  // 208-223
    122, 123, 124, 125, 126, 127,   0, 128, 129, 130, 131, 132, 133, 134, 135, 136,  // 224-239
      0, 137, 138, 139, 140, 141, 142,   0,   0, 143, 144, 145, 146,   0,   0,   0,  // 240-255
};

// Code units of the wide fonts in glyph order (glyph = position): printable ASCII without
// '#', '=', '[', ']' and '`'; the Latin-1 letters and signs of the western languages; the
// typographic quotes, the reference mark and the trade mark; the ideographic full stop,
// hiragana and katakana (without the rare ぢ, づ, ヂ, ヅ and ヲ and the small vowels), the
// long-vowel mark; 350 kanji in code order; 18 full-width signs. The font builder renders
// the wide fonts' glyphs in this order.
const unsigned short Sprite::_map_assian[656] = {
    0x0020, 0x0021, 0x0022, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C,
    0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038,
    0x0039, 0x003A, 0x003B, 0x003C, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051,
    0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005C, 0x005E, 0x005F,
    0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C,
    0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078,
    0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x00A0, 0x00A1, 0x00A9, 0x00BA, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C4, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DF, 0x00E0,
    0x00E1, 0x00E2, 0x00E4, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x201C, 0x201D,
    0x203B, 0x2122, 0x3002, 0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304C, 0x304D, 0x304E,
    0x304F, 0x3050, 0x3051, 0x3052, 0x3053, 0x3054, 0x3055, 0x3056, 0x3057, 0x3058, 0x3059, 0x305A,
    0x305B, 0x305C, 0x305D, 0x305E, 0x305F, 0x3060, 0x3061, 0x3063, 0x3064, 0x3066, 0x3067, 0x3068,
    0x3069, 0x306A, 0x306B, 0x306C, 0x306D, 0x306E, 0x306F, 0x3070, 0x3072, 0x3073, 0x3075, 0x3076,
    0x3078, 0x3079, 0x307B, 0x307C, 0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3083, 0x3084, 0x3085,
    0x3086, 0x3087, 0x3088, 0x3089, 0x308A, 0x308B, 0x308C, 0x308D, 0x308F, 0x3092, 0x3093, 0x30A2,
    0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AC, 0x30AD, 0x30AE, 0x30AF, 0x30B0, 0x30B1, 0x30B2,
    0x30B3, 0x30B4, 0x30B5, 0x30B6, 0x30B7, 0x30B8, 0x30B9, 0x30BA, 0x30BB, 0x30BC, 0x30BD, 0x30BE,
    0x30BF, 0x30C0, 0x30C1, 0x30C3, 0x30C4, 0x30C6, 0x30C7, 0x30C8, 0x30C9, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D0, 0x30D1, 0x30D2, 0x30D3, 0x30D4, 0x30D5, 0x30D6, 0x30D7, 0x30D8,
    0x30D9, 0x30DA, 0x30DB, 0x30DC, 0x30DD, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E3, 0x30E4,
    0x30E5, 0x30E6, 0x30E7, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x30FC,
    0x4E00, 0x4E03, 0x4E07, 0x4E09, 0x4E0A, 0x4E0B, 0x4E21, 0x4E2D, 0x4E38, 0x4E5D, 0x4E86, 0x4E8B,
    0x4E8C, 0x4E94, 0x4EA4, 0x4EAC, 0x4EBA, 0x4ECA, 0x4F11, 0x4F1A, 0x4F4D, 0x4F53, 0x4F55, 0x4F5C,
    0x4FC2, 0x4FDD, 0x4FEE, 0x5143, 0x5144, 0x5148, 0x5149, 0x5165, 0x516B, 0x516C, 0x516D, 0x5177,
    0x5185, 0x5186, 0x51AC, 0x51FA, 0x5200, 0x5206, 0x5207, 0x5229, 0x524D, 0x529B, 0x52A0, 0x52DD,
    0x5316, 0x5317, 0x533A, 0x533B, 0x5341, 0x5343, 0x5348, 0x534A, 0x5357, 0x5374, 0x539F, 0x53BB,
    0x53CB, 0x53CD, 0x53E3, 0x53E4, 0x53F0, 0x53F3, 0x5408, 0x540C, 0x540D, 0x541B, 0x5468, 0x54E1,
    0x56DB, 0x56DE, 0x56F3, 0x56FD, 0x5712, 0x571F, 0x5730, 0x5834, 0x58F0, 0x58F2, 0x590F, 0x5915,
    0x5916, 0x591A, 0x591C, 0x5927, 0x5929, 0x592A, 0x592E, 0x5931, 0x5973, 0x59B9, 0x59C9, 0x59CB,
    0x59D4, 0x5B50, 0x5B57, 0x5B66, 0x5B89, 0x5B8C, 0x5B9A, 0x5BA2, 0x5BA4, 0x5BAE, 0x5BB6, 0x5BD2,
    0x5BDF, 0x5BFA, 0x5C0F, 0x5C11, 0x5C40, 0x5C4B, 0x5C71, 0x5CA9, 0x5CB8, 0x5DDD, 0x5DE5, 0x5DE6,
    0x5E02, 0x5E30, 0x5E74, 0x5E83, 0x5E97, 0x5EA6, 0x5F13, 0x5F15, 0x5F1F, 0x5F31, 0x5F37, 0x5F53,
    0x5F62, 0x5F8C, 0x5F97, 0x5FC3, 0x601D, 0x6025, 0x6027, 0x60AA, 0x610F, 0x611F, 0x6210, 0x6226,
    0x6238, 0x623B, 0x624B, 0x624D, 0x629E, 0x6311, 0x640D, 0x6539, 0x6545, 0x6557, 0x6559, 0x6570,
    0x6587, 0x6599, 0x65B0, 0x65B9, 0x65E5, 0x65E9, 0x660E, 0x661F, 0x6625, 0x663C, 0x6642, 0x6674,
    0x6697, 0x66DC, 0x66F2, 0x66F8, 0x6700, 0x6708, 0x671D, 0x671F, 0x6728, 0x672C, 0x6751, 0x6765,
    0x6771, 0x6797, 0x6821, 0x68EE, 0x696D, 0x697D, 0x6A19, 0x6A2A, 0x6A4B, 0x6B21, 0x6B4C, 0x6B62,
    0x6B63, 0x6B69, 0x6BCD, 0x6BCE, 0x6BDB, 0x6C17, 0x6C34, 0x6C60, 0x6C7A, 0x6C7D, 0x6CF3, 0x6D3B,
    0x6D77, 0x6E29, 0x6F22, 0x706B, 0x70B9, 0x71C3, 0x7236, 0x725B, 0x72AC, 0x7372, 0x7389, 0x738B,
    0x7403, 0x7406, 0x751F, 0x7528, 0x7530, 0x7537, 0x753A, 0x753B, 0x754C, 0x756A, 0x767D, 0x767E,
    0x76EE, 0x76F4, 0x77E2, 0x77E5, 0x77F3, 0x7814, 0x7834, 0x793E, 0x79CB, 0x79D1, 0x7A76, 0x7A7A,
    0x7A81, 0x7ACB, 0x7AF9, 0x7B54, 0x7B97, 0x7C73, 0x7CF8, 0x7D19, 0x7D1A, 0x7D30, 0x7D42, 0x7D44,
    0x7D75, 0x7DDA, 0x7F70, 0x7FBD, 0x8003, 0x8033, 0x805E, 0x8089, 0x80B2, 0x80FD, 0x81EA, 0x8239,
    0x8272, 0x82B1, 0x82E6, 0x8336, 0x8349, 0x8377, 0x866B, 0x8840, 0x884C, 0x885D, 0x897F, 0x898B,
    0x89AA, 0x89D2, 0x8A00, 0x8A08, 0x8A18, 0x8A2D, 0x8A71, 0x8A9E, 0x8AAD, 0x8B66, 0x8C37, 0x8C9D,
    0x8CB7, 0x8CDE, 0x8CFC, 0x8D64, 0x8D70, 0x8D77, 0x8DB3, 0x8DDD, 0x8DE1, 0x8ECA, 0x8EFD, 0x8FD1,
    0x8FFD, 0x9003, 0x901A, 0x901F, 0x9020, 0x9031, 0x904B, 0x9053, 0x9054, 0x9055, 0x9060, 0x9078,
    0x91CC, 0x91CD, 0x91CE, 0x91CF, 0x91D1, 0x9280, 0x9332, 0x9577, 0x9580, 0x958B, 0x9593, 0x9662,
    0x967A, 0x968E, 0x96E2, 0x96E8, 0x96EA, 0x96F2, 0x96FB, 0x9752, 0x97F3, 0x9806, 0x982D, 0x9854,
    0x98A8, 0x98DF, 0x98F2, 0x9928, 0x9996, 0x99AC, 0x99C5, 0x9AD8, 0x9B5A, 0x9CE5, 0x9CF4, 0x9EA6,
    0x9EC4, 0x9ED2, 0xFF01, 0xFF05, 0xFF06, 0xFF08, 0xFF09, 0xFF0A, 0xFF0B, 0xFF0C, 0xFF0D, 0xFF0E,
    0xFF0F, 0xFF1A, 0xFF1B, 0xFF1C, 0xFF1E, 0xFF1F, 0xFF5E, 0xFFE5,
};

// Text colours 0xAARRGGBB: white, red, orange, grey, light blue. Text drawing uses the RGB.
const unsigned int Sprite::_fontColorsList[5] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFFFD6500u, 0xFFA0A0A0u, 0xFF7AD8FFu};

// French accented letters, capitals then small letters, and the letter each one falls back to.
const unsigned char Sprite::_fr_accent_chars[18] = {
    0xC9, 0xC8, 0xCA, 0xC0, 0xC7, 0xD9, 0xC2, 0xD4, 0xCE,  // É È Ê À Ç Ù Â Ô Î
    0xE9, 0xE8, 0xEA, 0xE0, 0xE7, 0xF9, 0xE2, 0xF4, 0xEE,  // é è ê à ç ù â ô î
};
// Runs parallel to _fr_accent_chars: entry i is the plain letter for accented code i, so both
// arrays must keep the same length and order.
static const unsigned char kFrAccentBase[18] = {'E', 'E', 'E', 'A', 'C', 'U', 'A', 'O', 'I',
                                                'e', 'e', 'e', 'a', 'c', 'u', 'a', 'o', 'i'};

// Both maps are zero until InitFrCharMaps has run; before that every code reads as glyph 0.
unsigned short Sprite::_map_char_fr[256];
unsigned short Sprite::_map_char_fr_upper[256];

namespace {

// The same RGB as _fontColorsList[2], with the alpha byte left off.
constexpr int kOrange = 0xFD6500;
// Must match the length of _map_assian, because it sizes the index arrays below and bounds the
// loops that read the table.
constexpr int kWideCodeCount = 656;

// Anchor bits.
constexpr int kCentreX = 1, kRight = 2, kCentreY = 0x10, kBottom = 0x20;

// Latin-1 small letters lie 32 above their capitals, so 233 (é) becomes 201 (É). The range also
// takes in 247, which becomes 215, but both signs map to glyph 0. Codes 253 and up pass unchanged.
int FoldUpper(int code) {
  if ((code >= 'a' && code <= 'z') || (code >= 224 && code <= 252)) return code - 32;
  return code;
}

// _map_assian sorted by code unit (first position kept for a repeated unit), built once.
struct WideIndex {
  // Parallel arrays: glyph[k] belongs to code[k]. Entries from count onwards are not set and must
  // not be read.
  unsigned short code[kWideCodeCount];
  unsigned short glyph[kWideCodeCount];
  int count = 0;
  WideIndex() {
    // Positions are sorted instead of the code units themselves, since the position in _map_assian
    // is the glyph number and has to survive the sort.
    int order[kWideCodeCount];
    for (int i = 0; i < kWideCodeCount; ++i) order[i] = i;
    // The sort must be stable: equal code units then stay in table order, so the duplicate test
    // below keeps the lowest position.
    std::stable_sort(order, order + kWideCodeCount,
                     [](int a, int b) { return Sprite::_map_assian[a] < Sprite::_map_assian[b]; });
    for (int i = 0; i < kWideCodeCount; ++i) {
      const unsigned short c = Sprite::_map_assian[order[i]];
      if (count > 0 && code[count - 1] == c) continue;
      code[count] = c;
      glyph[count] = static_cast<unsigned short>(order[i]);
      ++count;
    }
  }
  // Binary search over the first count entries. The search key is narrowed to 16 bits but the
  // final test compares the full value, so 0x10041 lands on 0x0041 and is still reported as
  // absent. The result 0 is also the glyph of the space, so callers cannot tell the two apart.
  int Find(int c) const {
    const unsigned short* end = code + count;
    const unsigned short* it = std::lower_bound(code, end, static_cast<unsigned short>(c));
    return (it != end && *it == c) ? glyph[it - code] : 0;
  }
};

// Built on the first call and shared by all fonts, so a program that draws no wide text does not
// pay for the sort.
const WideIndex& Wide() {
  static const WideIndex index;
  return index;
}

// Counts units up to the terminating zero. A null text has length 0, which lets the functions
// below treat null and empty text with one test.
int LengthOf(const unsigned short* t) {
  int n = 0;
  if (t)
    while (t[n]) ++n;
  return n;
}
int LengthOf(const char* t) { return t ? static_cast<int>(strlen(t)) : 0; }

// Without a game object the answer is false, and UTF-16 wrapping then reads the low 8 bits of each
// unit.
bool OwnerLanguageIs5() { return g_pMainGameClass && g_pMainGameClass->GetOwnerLanguage() == 5; }

}  // namespace

// How each function reads the characters of a text and picks their glyphs.
enum class TextRead {
  Wide16,   // UTF-16 in DrawString / GetStringSize: whole units in a wide font, else low 8 bits
  Whole16,  // UTF-16 in WrapText / DrawSubString in language 5: whole units
  Low16,    // UTF-16 in WrapText / DrawSubString otherwise: low 8 bits
  Bytes,    // 8-bit text: glyph straight from _map_char, no folding
};

// Working view of one sprite as a font. It holds nothing but the reference, so a temporary is made
// for each call, while colours and spacing live in the sprite. The templates let 8-bit and UTF-16
// text share one implementation, with TextRead settling how they differ.
struct SpriteFontText {
  Sprite& s;

  // --- Font geometry (all reads checked against the tables' counts) ---
  int FModules() const { return s._fmodules && s._nFModules > 0 ? s._nFModules : 0; }
  // Joins the low byte with bits 6-7 of the flags byte as bits 8-9: bytes 0x2C and 0x40 give 44 +
  // 256 = 300. There is no range check here, so g must already lie inside the frame module table.
  int ModuleOf(int g) const {
    const unsigned char* fm = s._fmodules + 6 * g;
    return fm[0] | ((fm[5] >> 6) << 8);
  }
  // Little-endian and signed: the bytes 0xFE 0xFF give -2. The cast to short is what restores the
  // sign.
  int XOf(int g) const {
    const unsigned char* fm = s._fmodules + 6 * g;
    return static_cast<short>(fm[1] | (fm[2] << 8));
  }
  // The range test has to come first, because ModuleOf reads the record of g. A glyph that passes
  // can be handed to ModuleOf, XOf and Advance.
  bool Valid(int g) const {
    return g >= 0 && g < FModules() && s._modules_w && ModuleOf(g) < s._nModules;
  }
  int W0() const { return s._nModules > 0 && s._modules_w ? s._modules_w[0] : 0; }
  int H0() const { return s._nModules > 0 && s._modules_h ? s._modules_h[0] : 0; }
  int X0() const { return FModules() > 0 ? XOf(0) : 0; }
  // Pen movement after glyph g. A negative g means no glyph and moves nothing; any other g must
  // have passed Valid. The glyph's own x offset is taken relative to that of glyph 0: spacing 1,
  // X0 0, offset -2 and width 10 give 1 + 0 + 2 + 10 = 13. The low byte of the width is what
  // counts.
  int Advance(int g) const {
    if (g < 0) return 0;
    return s._charSpacing + X0() - XOf(g) + (s._modules_w[ModuleOf(g)] & 255);
  }
  // Uses the width of module 0 directly, not the module that glyph 0 places, and subtracts no
  // glyph offset.
  int SpaceAdvance() const { return (W0() & 255) + s._charSpacing + X0(); }
  int LineHeight() const { return H0() + s._lineSpacing; }
  bool IsSprite40() const { return s._spriteIndex == 40 && s._packageIndex == 0; }

  // A glyph out of the tables falls back to '?' (-1 when even that is missing).
  int OrQuestion(int g) const {
    // The result is either a valid glyph or -1, and both PaintGlyph and Advance accept -1. The
    // question mark is glyph 31 of _map_char, and a small font may not reach that far, hence the
    // second check.
    if (Valid(g)) return g;
    const int q = Sprite::GetMapChar('?');
    return Valid(q) ? q : -1;
  }
  // WrapText and DrawSubString fall back to glyph 0; an ordinary font's wrap limit is the
  // size of frame 0.
  int OrZero(int g, int limit) const {
    // The limit comes on top of the table check: wrapping passes WrapLimit, DrawSubString the
    // whole table. As with OrQuestion, -1 stands for nothing to paint and no advance.
    if (g >= 0 && g < limit && Valid(g)) return g;
    return Valid(0) ? 0 : -1;
  }
  // The count of frame 0 is a single byte and cannot express the glyphs of a wide font, so a wide
  // font is bounded by the size of the frame module table.
  int WrapLimit() const {
    if (s._wideFont) return FModules();
    return s._nFrames > 0 && s._frames_nfm ? s._frames_nfm[0] : 0;
  }

  template <class T>
  static int Code(const T* t, int i, TextRead r, bool wide) {
    // The character type decides at compile time; 8-bit text ignores both the reading mode and the
    // wide flag.
    if constexpr (sizeof(T) == 1) {
      (void)r;
      (void)wide;
      // Going through unsigned char keeps codes above 127 positive. With a signed char, 0xE9 would
      // arrive as -23 and be taken for a colour code by the tests for c <= 5.
      return static_cast<unsigned char>(t[i]);
    } else {
      const int u = t[i];
      if (r == TextRead::Whole16 || (r == TextRead::Wide16 && wide)) return u;
      // Drops the high byte, so unit 0x2019 is handled as code 0x19.
      return u & 255;
    }
  }
  // Bytes goes straight to _map_char, so neither the wide table nor _upperCase affects it. The
  // UTF-16 modes go through GetModuleByChar, which honours both.
  int GlyphOf(int code, TextRead r) const {
    return r == TextRead::Bytes ? Sprite::GetMapChar(code) : s.GetModuleByChar(code);
  }

  // Glyph g is frame module g whatever frame 0's count byte says (a wide font has more
  // glyphs than the byte holds), so glyphs are placed here as the frame would place them.
  void PaintGlyph(int g, int x, int y, int flags) {
    // Also takes the -1 of OrQuestion and OrZero, so callers can pass a missing glyph without
    // testing for it.
    if (g < 0 || g >= FModules()) return;
    const unsigned char* r = s._fmodules + 6 * g;
    if (r[5] & 0x10) {  // a nested frame: only the frame's own painting knows it
      s.PaintFModule(0, g, x, y, static_cast<unsigned>(flags), 0, 0, 0);
      return;
    }
    // The x and y offsets are signed 16-bit values in bytes 1-2 and 3-4 of the record.
    const int dx = XOf(g), dy = static_cast<short>(r[3] | (r[4] << 8));
    const int m = ModuleOf(g);
    const unsigned f = static_cast<unsigned>(flags);
    int px, py;
    if (!(f & 4)) {
      // Mirroring reflects the offset as well as the picture, so the glyph's far edge has to be
      // found first: with x 100, dx 2 and width 10 the mirrored glyph starts at 100 - 2 - 10 = 88,
      // where the plain one starts at 102.
      px = (f & 1) ? x - dx - s.getModuleW(m) : x + dx;
      py = (f & 2) ? y - dy - s.getModuleH(m) : y + dy;
    } else {
      // A quarter turn exchanges the axes: dy and the height now act along x, dx and the width
      // along y. With x 100, dy 3 and height 12, bit 1 gives 100 - 3 - 12 = 85.
      px = (f & 2) ? x - dy - s.getModuleH(m) : x + dy;
      py = (f & 1) ? y - dx - s.getModuleW(m) : y + dx;
    }
    // The caller's transform bits are combined with the record's own by exclusive or, so a glyph
    // stored mirrored and drawn mirrored comes out plain.
    s.PaintModule(m, px, py, 0, 0, f ^ (r[5] & 0x0Fu));
  }

  // --- Measuring: characters begin .. end - 1 ---
  template <class T>
  void Measure(const T* t, int begin, int end, TextRead r, int* w, int* h) const {
    // One pass adds up advances for the current line and keeps the widest line seen. The caller
    // must pass a range inside the text, since end is not checked against the length.
    const bool wide = s._wideFont;
    const bool wideEscape = sizeof(T) == 2 && wide;
    // The height starts at one line and grows by LineHeight per newline, so extra line spacing
    // counts between lines but not after the last. Glyph height 10, spacing 2 and two newlines
    // give 10 + 12 + 12 = 34.
    int line = 0, widest = 0, height = H0() & 255;
    for (int i = begin; i < end; ++i) {
      const int c = Code(t, i, r, wide);
      if (c == '\n') {
        widest = std::max(widest, line);
        line = 0;
        height += LineHeight();
      } else if (c == '\r') {
      } else if (c == 255 || c <= 5) {
        // Colour codes have no glyph. They add 5 pixels each for UTF-16 text in a wide font and
        // nothing otherwise.
        if (wideEscape) line += 5;
      } else if (c == ' ') {
        line += SpaceAdvance();
      } else if (c == '\\' || c < 32) {
        // A backslash and the remaining control codes are measured with the advance of the
        // question mark.
        line += Advance(OrQuestion(Sprite::GetMapChar('?')));
      } else {
        line += Advance(OrQuestion(GlyphOf(c, r)));
      }
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, line);
    // Each advance contains the x offset of glyph 0, and one of them is taken off the total: two
    // glyphs advancing 8 with X0 2 give 16 - 2 = 14. An empty result stays 0 instead of turning
    // into -X0.
    if (widest != 0) widest -= X0();
    if (w) *w = widest;
    if (h) *h = height;
  }

  template <class T>
  void StringSize(const T* t, int* w, int* h, int first, int last, TextRead r) const {
    const int len = LengthOf(t);
    // Empty or null text still has the height of one line. Returning here also keeps the clamps
    // below from getting an upper bound of -1.
    if (len == 0) {
      if (w) *w = 0;
      if (h) *h = H0() & 255;
      return;
    }
    first = std::clamp(first, 0, len - 1);
    last = std::clamp(last, 0, len - 1);
    // Measure wants an exclusive end, hence last + 1. If first lies after last, the range shrinks
    // to the character at last: 5 and 3 measure index 3 alone.
    Measure(t, std::min(first, last), last + 1, r, w, h);
  }

  // --- DrawString ---
  template <class T>
  int LineEnd(const T* t, int from, int last, TextRead r) const {
    while (from <= last && Code(t, from, r, s._wideFont) != '\n') ++from;
    // The index of the newline, or last + 1 when there is none, which fits the exclusive end that
    // Measure takes.
    return from;
  }

  template <class T>
  int Draw(const T* t, int x, int y, int anchor, int first, int last, int flags, TextRead r) {
    const int len = LengthOf(t);
    // Covers null text too, and leaves the sprite's colours untouched.
    if (len == 0) return 0;
    first = std::clamp(first, 0, len - 1);
    last = std::clamp(last, 0, len - 1);
    const int start = std::min(first, last);
    const bool wide = s._wideFont;
    const bool wide16 = sizeof(T) == 2 && wide;
    const bool bytes = sizeof(T) == 1;

    int w = 0, h = 0;
    // Measures the first line alone. Its width is the return value and the base of the horizontal
    // anchor, and its height is the whole vertical shift, however many lines follow.
    Measure(t, start, LineEnd(t, start, last, r), r, &w, &h);
    // The position before anchoring is kept because later lines are aligned to it by their own
    // widths.
    const int x0 = x;
    // Right wins over centre when both bits are set; likewise bottom over vertical centre.
    if (anchor & kRight) x -= w;
    else if (anchor & kCentreX) x -= w >> 1;
    if (anchor & kBottom) y -= h;
    else if (anchor & kCentreY) y -= h >> 1;

    // Colour codes change the sprite's colour while drawing, so the caller's colour is saved here
    // and put back at the end.
    const int startColor = s._color;
    int penX = x, penY = y;
    for (int i = start; i <= last; ++i) {
      const int c = Code(t, i, r, wide);
      // Kept apart from -1, which OrQuestion may return for a glyph the font lacks; -2 skips
      // painting and advancing altogether.
      int g = -2;  // -2: no glyph
      if (c == '\n') {
        penY += LineHeight();
        int lw = 0;
        // Measures the line that follows, up to its newline, to anchor it separately. After a
        // newline at the very end the range is empty and the width stays 0.
        Measure(t, i + 1, LineEnd(t, i + 1, last, r), r, &lw, nullptr);
        penX = x0;
        if (anchor & kRight) penX -= lw;
        else if (anchor & kCentreX) penX -= lw >> 1;
      } else if (c == '\r') {
      } else if (c == 255) {
        // Goes back one colour. There is a single remembered colour, not a stack, so nested colour
        // changes cannot be undone step by step.
        s._color = s._prevColor;
      } else if (c <= 5) {
        // Of the codes 0-5, code 2 alone has an effect here, and not in sprite 40 of package 0;
        // the others are swallowed. White text, code 2, a word, then code 255 draws the word in
        // orange and goes on in white.
        if (c == 2 && !IsSprite40()) {
          s._prevColor = s._color;
          s._color = kOrange;
        }
      } else if (c == ' ') {
        penX += SpaceAdvance();
      } else if (c == '\\') {
        // 8-bit text shows a question mark for a backslash, while UTF-16 text looks up the
        // backslash's own glyph.
        g = bytes ? Sprite::GetMapChar('?') : GlyphOf(c, r);
      } else if (c < 32) {
        // Other control codes become a question mark in 8-bit text and glyph 0 in UTF-16 text.
        g = bytes ? Sprite::GetMapChar('?') : 0;
      } else if ((c == '|' || c == '~') && wide16) {
      } else {
        g = GlyphOf(c, r);
      }
      if (g != -2) {
        // Must precede Advance, which reads the tables without checking.
        g = OrQuestion(g);
        PaintGlyph(g, penX, penY, flags);
        penX += Advance(g);
      }
    }
    // The text's closing colour becomes the previous one, so a code 255 in the next text can
    // return to it. It has to be stored before the caller's colour is restored.
    s._prevColor = s._color;
    s._color = startColor;
    return w;
  }

  template <class T>
  void Page(const T* t, int x, int y, int anchor, int flags, TextRead r) {
    const int len = LengthOf(t);
    if (len == 0) return;
    // Counts the line breaks first, since the vertical anchor needs the height of the whole page
    // before anything is drawn.
    int newlines = 0;
    for (int i = 0; i < len; ++i)
      if (Code(t, i, r, s._wideFont) == '\n') ++newlines;
    const int lh = LineHeight();
    // Moves up by the newlines, not the lines, because Draw shifts each line by its own height as
    // well. With three lines, a line height of 12 and y 100, the first line is anchored at 76 and
    // the last at 100.
    if (anchor & kBottom) y -= newlines * lh;
    else if (anchor & kCentreY) y -= newlines * lh / 2;
    int lineStart = 0;
    // Runs one step past the text so that its end closes the last line just as a newline would.
    for (int i = 0; i <= len; ++i) {
      if (i < len && Code(t, i, r, s._wideFont) != '\n') continue;
      // Each line is a Draw call of its own: it is anchored separately and starts again in the
      // sprite's colour. Empty lines skip the call but still move y down.
      if (i > lineStart) Draw(t, x, y, anchor, lineStart, i - 1, flags, r);
      y += lh;
      lineStart = i + 1;
    }
  }

  // --- WrapText ---
  template <class T>
  int Wrap(const T* t, short* table, int capacity, int width, TextRead r) {
    if (!table || capacity < 1) return 0;
    // One entry holds the count and each line takes two, so 129 entries hold 64 lines.
    const int maxLines = (capacity - 1) / 2;
    // Set before the test for empty text, so that the table reads as having no lines even when
    // nothing is wrapped.
    table[0] = 0;
    const int len = LengthOf(t);
    if (len == 0) return 0;
    const bool wide = s._wideFont;
    const int limit = WrapLimit();
    const int space = SpaceAdvance();
    // Width charged for a colour code: the character spacing, plus 5 pixels in a wide font.
    const int escape = s._charSpacing + (wide ? 5 : 0);
    // Both kinds of font break at spaces; a wide font also breaks at '|', the mark that allows a
    // break between characters without a space.
    auto isBreak = [&](int c) { return c == ' ' || (wide && c == '|'); };
    // Characters swallowed around a break that overflows: '|' in a wide font, spaces in an
    // ordinary one.
    auto isTrim = [&](int c) { return wide ? c == '|' : c == ' '; };
    // Uses the same fallback to glyph 0 as DrawSubString, so a missing glyph is measured by what
    // gets painted in its place.
    auto adv = [&](int code) { return Advance(OrZero(GlyphOf(code, r), limit)); };

    int lines = 0;
    // Returns false once the table is full, and Wrap then stops. The count in entry 0 is updated
    // with each line, so the table is consistent whenever that happens.
    auto addLine = [&](int end, int lineWidth) {
      if (lines >= maxLines) return false;
      ++lines;
      table[2 * lines - 1] = static_cast<short>(end);
      table[2 * lines] = static_cast<short>(lineWidth);
      table[0] = static_cast<short>(lines);
      return true;
    };

    // lineW is the width since lineStart and wordW the part of it after the last break. Both go
    // back to 0 together when a line ends.
    short lineW = 0, wordW = 0;
    // breakAt is the index of the last usable break on this line, or -1 when there is none.
    int breakAt = -1, lineStart = 0;
    int i = 0;
    while (i < len) {
      const int c = Code(t, i, r, wide);
      if (c == '\n' || c == '^') {
        // A newline is left outside the line it ends, and DrawWrapped steps over it. A '^' belongs
        // to its line, because SubString paints it as a hyphen; that is why the hyphen's width is
        // added below.
        const int end = c == '\n' ? i : i + 1;
        if (!addLine(end, c == '\n' ? lineW : lineW + adv('-'))) return lines;
        lineW = wordW = 0;
        breakAt = -1;
        lineStart = i = i + 1;
        continue;
      }
      if (isBreak(c)) {
        // Each break character counts as one space, '|' included, although SubString paints
        // nothing for '|'.
        lineW = static_cast<short>(lineW + space);
        if (lineW <= width) {
          breakAt = i;
          wordW = 0;
          ++i;
          continue;
        }
        // The break itself overflows: end the line here, without the trim run around it.
        for (int k = i; k >= lineStart && isTrim(Code(t, k, r, wide)); --k) lineW = static_cast<short>(lineW - space);
        // Takes the whole run of trim characters into the finished line, so the next line does not
        // begin with them.
        int end = i;
        while (end < len && isTrim(Code(t, end, r, wide))) ++end;
        // A break wider than the whole width still makes progress.
        if (end <= lineStart) end = i + 1;
        if (!addLine(end, lineW)) return lines;
        lineW = wordW = 0;
        breakAt = -1;
        lineStart = i = end;
        continue;
      }
      int a = 0;
      if (c == 255 || c <= 5) a = escape;
      else if (c == '\r' || (c < 32 && c != '\\')) a = 0;
      else if (wide && c == '~') a = 0;
      else a = adv(c);
      lineW = static_cast<short>(lineW + a);
      wordW = static_cast<short>(wordW + a);
      // Without an earlier break the line is not split: a word wider than the limit runs over it
      // until the next break or newline.
      if (lineW > width && breakAt >= 0) {
        // Takes the unfinished word and the break off the width. With a limit of 50, a space of 4
        // and letters of 6, "abcde fghij" overflows at 'h' with 52; the line becomes 52 - 4 - 18 =
        // 30 wide and ends at index 6.
        if (!addLine(breakAt + 1, lineW - space - wordW)) return lines;
        lineW = wordW = 0;
        // Scanning goes back to the start of the cut word, which is measured afresh on the new
        // line. This must happen before breakAt is cleared.
        lineStart = i = breakAt + 1;
        breakAt = -1;
        continue;
      }
      ++i;
    }
    // The rest of the text forms the last line. Nothing is added when its width is 0, so a newline
    // at the end of the text makes no extra empty line.
    if (lineW != 0) addLine(len, lineW);
    return lines;
  }

  // --- DrawSubString: characters start .. end - 1 ---
  template <class T>
  void SubString(const T* t, int x, int y, int anchor, int start, int end, int flags, TextRead r) {
    const int len = LengthOf(t);
    // Clamping makes any range usable. Null text has length 0 and ends at the test below.
    start = std::max(start, 0);
    end = std::min(end, len);
    if (start >= end) return;
    if (anchor & (kCentreX | kRight | kCentreY | kBottom)) {
      int w = 0, h = 0;
      StringSize(t, &w, &h, start, end, sizeof(T) == 1 ? TextRead::Bytes : TextRead::Wide16);
      if (anchor & kRight) x -= w;
      else if (anchor & kCentreX) x -= w >> 1;
      if (anchor & kBottom) y -= h;
      else if (anchor & kCentreY) y -= h >> 1;
    }
    const bool wide = s._wideFont;
    int penX = x, penY = y;
    // True for the first character after the start or a newline, where a space is dropped instead
    // of indenting the line.
    bool lineFirst = true;
    for (int i = start; i < end; ++i) {
      const int c = Code(t, i, r, wide);
      const bool first = lineFirst;
      lineFirst = false;
      int g = -2;
      if (c == '\n') {
        // Later lines start at the x of the first one; unlike Draw, they are not measured and
        // anchored again.
        penX = x;
        penY += LineHeight();
        lineFirst = true;
      } else if (c == 255) {
        s._color = s._prevColor;
      } else if (c <= 5) {
        // Colour codes 0-4; there is no colour 5.
        if (c < 5) {
          // Colour changes are not undone when this function returns. DrawWrapped relies on that
          // to carry a colour from one wrapped line to the next.
          s._prevColor = s._color;
          s._color = static_cast<int>(Sprite::_fontColorsList[c] & 0xFFFFFFu);
        }
      } else if (c == ' ') {
        if (!first) penX += SpaceAdvance();
      } else if (c < 32 || c == '\\') {
      } else if ((c == '|' || c == '~') && wide) {
      } else if (c == '^') {
        // '^' marks a word division: Wrap ends the line after it, and here it shows as a hyphen.
        g = GlyphOf('-', r);
      } else {
        g = GlyphOf(c, r);
      }
      if (g != -2) {
        // Has to come before Advance, which needs a valid glyph or -1.
        g = OrZero(g, FModules());
        PaintGlyph(g, penX, penY, flags);
        penX += Advance(g);
      }
    }
  }

  template <class T>
  void DrawWrapped(const T* t, const short* table, int x, int y, int firstLine, int count, int anchor, int flags,
                   TextRead r) {
    if (!table || !t) return;
    const int lines = table[0];
    if (firstLine < 0) firstLine = 0;
    if (firstLine >= lines) return;
    const int c = count == -1 ? lines : count;
    const int lh = LineHeight();
    // The block is shifted as a whole by c lines. Centring leaves out the spacing after the last
    // line: three lines of height 12 with spacing 2 move up (36 - 2) / 2 = 17.
    if (anchor & kBottom) y -= c * lh;
    else if (anchor & kCentreY) y -= (c * lh - s._lineSpacing) / 2;
    // A count beyond the table is cut to the lines present, and a negative count other than -1
    // draws nothing.
    const int stop = count == -1 ? lines : std::min(lines, firstLine + std::max(count, 0));
    const int len = LengthOf(t);
    const int startColor = s._color;
    for (int k = firstLine; k < stop; ++k) {
      int start = k == 0 ? 0 : (table[2 * k - 1] & 4095);
      // The newline that ended the previous line sits at the start of this one. Left in, it would
      // make SubString drop down an extra line.
      if (start < len && Code(t, start, r, s._wideFont) == '\n') ++start;
      // k counts from 0 while the table counts lines from 1, so line k has its end at 2k + 1 and
      // its width at 2k + 2.
      const int end = table[2 * k + 1] & 4095;
      const int lw = table[2 * k + 2];
      int lx = x;
      if (anchor & kRight) lx -= lw;
      else if (anchor & kCentreX) lx -= lw >> 1;
      // The anchor is 0 because the line has already been aligned with its width from the table.
      SubString(t, lx, y, 0, start, end, flags, r);
      y += lh;
    }
    // Done once after all lines, in the same way as Draw, so colours last across line breaks but
    // not beyond the call.
    s._prevColor = s._color;
    s._color = startColor;
  }
};

// --- Character maps ---

int Sprite::GetMapChar(int code) { return code >= 0 && code < 256 ? _map_char[code] : 0; }

// A wide font returns before the folding, so _upperCase has no effect on it.
int Sprite::GetModuleByChar(int code) {
  if (_wideFont) return Wide().Find(code);
  if (_upperCase) code = FoldUpper(code);
  // The map covers the 8-bit codes only.
  return GetMapChar(code);
}

// The first loop fills both maps completely and the second overwrites the accented codes, so their
// order matters. Code 0xE9 (é) ends as glyph 69 ('e') in the plain map and glyph 37 ('E') in the
// capital one.
void Sprite::InitFrCharMaps() {
  for (int c = 0; c < 256; ++c) {
    _map_char_fr[c] = _map_char[c];
    _map_char_fr_upper[c] = _map_char[FoldUpper(c)];
  }
  for (int i = 0; i < 18; ++i) {
    const int accented = _fr_accent_chars[i];
    _map_char_fr[accented] = _map_char[kFrAccentBase[i]];
    // The base letter is folded too, so small accented letters also reach a capital.
    _map_char_fr_upper[accented] = _map_char[FoldUpper(kFrAccentBase[i])];
  }
}

// --- Measuring ---

void Sprite::GetStringSize(const unsigned short* text, int* w, int* h, int first, int last) {
  SpriteFontText{*this}.StringSize(text, w, h, first, last, TextRead::Wide16);
}
void Sprite::GetStringSize(const char* text, int* w, int* h, int first, int last) {
  SpriteFontText{*this}.StringSize(text, w, h, first, last, TextRead::Bytes);
}
// For empty or null text the last index is -1, which does no harm because StringSize tests the
// length before using it.
void Sprite::GetStringSize(const unsigned short* text, int* w, int* h) { GetStringSize(text, w, h, 0, LengthOf(text) - 1); }
void Sprite::GetStringSize(const char* text, int* w, int* h) { GetStringSize(text, w, h, 0, LengthOf(text) - 1); }
// String ids are measured as the UTF-16 text they are: read as 8-bit text a string would end
// after its first character.
void Sprite::GetStringSize(int id, int* w, int* h, int first, int last) {
  GetStringSize(static_cast<const unsigned short*>(GetStringShort(id, 0)), w, h, first, last);
}
void Sprite::GetStringSize(int id, int* w, int* h) { GetStringSize(static_cast<const unsigned short*>(GetStringShort(id, 0)), w, h); }

// --- Drawing ---

int Sprite::DrawString(const unsigned short* text, int x, int y, int anchor, int first, int last, int flags) {
  return SpriteFontText{*this}.Draw(text, x, y, anchor, first, last, flags, TextRead::Wide16);
}
int Sprite::DrawString(const char* text, int x, int y, int anchor, int first, int last, int flags) {
  return SpriteFontText{*this}.Draw(text, x, y, anchor, first, last, flags, TextRead::Bytes);
}
int Sprite::DrawString(const unsigned short* text, int x, int y, int anchor, int flags) {
  return DrawString(text, x, y, anchor, 0, LengthOf(text) - 1, flags);
}
int Sprite::DrawString(const char* text, int x, int y, int anchor, int flags) {
  return DrawString(text, x, y, anchor, 0, LengthOf(text) - 1, flags);
}
int Sprite::DrawString(int id, int x, int y, int anchor, int flags) {
  // The cast selects the UTF-16 overload; the text is then read as Wide16.
  return DrawString(static_cast<const unsigned short*>(GetStringShort(id, 0)), x, y, anchor, flags);
}
int Sprite::DrawString(int id, int x, int y, int anchor, int first, int last, int flags) {
  return DrawString(static_cast<const unsigned short*>(GetStringShort(id, 0)), x, y, anchor, first, last, flags);
}

void Sprite::DrawPage(const unsigned short* text, int x, int y, int anchor, int flags) {
  SpriteFontText{*this}.Page(text, x, y, anchor, flags, TextRead::Wide16);
}
void Sprite::DrawPage(const char* text, int x, int y, int anchor, int flags) {
  SpriteFontText{*this}.Page(text, x, y, anchor, flags, TextRead::Bytes);
}
void Sprite::DrawPage(int id, int x, int y, int anchor, int flags) {
  DrawPage(static_cast<const unsigned short*>(GetStringShort(id, 0)), x, y, anchor, flags);
}

// --- Wrapping ---

int Sprite::WrapText(const unsigned short* text, short* table, int capacity, int width) {
  // DrawWrap chooses its reading by the same language test. A table should be drawn under the
  // language it was wrapped in, or the measured widths may not match the glyphs painted.
  return SpriteFontText{*this}.Wrap(text, table, capacity, width,
                                    OwnerLanguageIs5() ? TextRead::Whole16 : TextRead::Low16);
}
int Sprite::WrapText(const char* text, short* table, int capacity, int width) {
  return SpriteFontText{*this}.Wrap(text, table, capacity, width, TextRead::Bytes);
}

void Sprite::DrawWrap(const unsigned short* text, const short* table, int x, int y, int firstLine, int count, int anchor,
                      int flags) {
  SpriteFontText{*this}.DrawWrapped(text, table, x, y, firstLine, count, anchor, flags,
                                    OwnerLanguageIs5() ? TextRead::Whole16 : TextRead::Low16);
}
void Sprite::DrawWrap(const char* text, const short* table, int x, int y, int firstLine, int count, int anchor,
                      int flags) {
  SpriteFontText{*this}.DrawWrapped(text, table, x, y, firstLine, count, anchor, flags, TextRead::Bytes);
}

void Sprite::DrawSubString(const unsigned short* text, int x, int y, int anchor, int start, int end, int flags) {
  SpriteFontText{*this}.SubString(text, x, y, anchor, start, end, flags,
                                  OwnerLanguageIs5() ? TextRead::Whole16 : TextRead::Low16);
}
void Sprite::DrawSubString(const char* text, int x, int y, int anchor, int start, int end, int flags) {
  SpriteFontText{*this}.SubString(text, x, y, anchor, start, end, flags, TextRead::Bytes);
}

void Sprite::GetWrapTextSize(const unsigned short* text, const short* table, int firstLine, int count, int* w,
                             int* h) {
  (void)text;
  // Works from the table alone: the widths were stored when the text was wrapped, so no character
  // is read again.
  int widest = 0, n = 0;
  const int lines = table ? table[0] : 0;
  if (firstLine < 0) firstLine = 0;
  // The same line range as in DrawWrapped, so the size describes the lines that a call with these
  // arguments draws. A null table has no lines and gives 0 by 0.
  const int stop = count == -1 ? lines : std::min(lines, firstLine + std::max(count, 0));
  for (int k = firstLine; k < stop; ++k, ++n) widest = std::max(widest, static_cast<int>(table[2 * k + 2]));
  if (w) *w = widest;
  // Every counted line contributes a full LineHeight, so the spacing after the last line is
  // included, unlike in GetStringSize.
  if (h) *h = n * SpriteFontText{*this}.LineHeight();
}

void Sprite::DrawWrappedPage(const char* text, int x, int y, int width, int anchor) {
  // The table then has 129 entries on the stack; text beyond the 64th line is not drawn.
  constexpr int kWrappedPageLines = 64;
  short table[1 + 2 * kWrappedPageLines];
  // Must run before DrawWrap, since the table is uninitialised until WrapText writes its count.
  WrapText(text, table, 1 + 2 * kWrappedPageLines, width);
  DrawWrap(text, table, x, y, 0, -1, anchor, 0);
}

// --- Glyph queries ---

void Sprite::FillUsedChars(unsigned char* bits, const char* text) {
  // Bits are added and not cleared, so calls for several texts can gather their modules in one
  // array. The caller provides it zeroed, with a bit for each module of the sprite.
  if (!bits || !text) return;
  SpriteFontText f{*this};
  for (const char* p = text; *p; ++p) {
    const int g = GetMapChar(static_cast<unsigned char>(*p));
    // Characters whose glyph this font lacks are skipped, which also keeps the module number, and
    // so the write below, within the sprite's modules.
    if (!f.Valid(g)) continue;
    const int m = f.ModuleOf(g);
    // Eight modules share a byte, lowest bit first: module 10 sets bit 2 of byte 1.
    bits[m >> 3] = static_cast<unsigned char>(bits[m >> 3] | (1 << (m & 7)));
  }
}

bool Sprite::FontHasCharacter(int code) {
  // These are handled by the text functions without a glyph, so they count as present in any font.
  if (code == '\n' || code == '\r' || code == ' ') return true;
  SpriteFontText f{*this};
  if (!f.Valid(code)) return false;
  const int m = f.ModuleOf(code);
  // A module without width or height paints nothing and counts as a missing character.
  return _modules_w[m] > 0 && _modules_h && _modules_h[m] > 0;
}

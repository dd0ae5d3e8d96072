#include "content/FontGlyphs.h"

#include <algorithm>
#include <string>

namespace content {

namespace {

void Range(std::vector<uint16_t>& map, int from, int to, int glyph) {
  for (int c = from; c <= to; ++c) map[c] = static_cast<uint16_t>(glyph++);
}

// The kanji of the wide fonts, in code order.
const char kKanji[] =
    "一七万三上下両中丸九了事二五交京人今休会位体何作係保修元兄先光入八公六具内円冬出刀分切利前力加勝化北区医十"
    "千午半南却原去友反口古台右合同名君周員四回図国園土地場声売夏夕外多夜大天太央失女妹姉始委子字学安完定客室宮"
    "家寒察寺小少局屋山岩岸川工左市帰年広店度弓引弟弱強当形後得心思急性悪意感成戦戸戻手才択挑損改故敗教数文料新"
    "方日早明星春昼時晴暗曜曲書最月朝期木本村来東林校森業楽標横橋次歌止正歩母毎毛気水池決汽泳活海温漢火点燃父牛"
    "犬獲玉王球理生用田男町画界番白百目直矢知石研破社秋科究空突立竹答算米糸紙級細終組絵線罰羽考耳聞肉育能自船色"
    "花苦茶草荷虫血行衝西見親角言計記設話語読警谷貝買賞購赤走起足距跡車軽近追逃通速造週運道達違遠選里重野量金銀"
    "録長門開間院険階離雨雪雲電青音順頭顔風食飲館首馬駅高魚鳥鳴麦黄黒";

// Hiragana and katakana of the wide fonts: the plain and voiced kana (without ぢ づ ヂ ヅ ヲ),
// the katakana with the half-voiced mark, and the small tsu, ya, yu and yo.
const char kKana[] =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだでどばびぶべぼっゃゅょ"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
    "ガギグゲゴザジズゼゾダデドバビブベボパピプペポッャュョ";

void AppendUtf8(std::vector<uint16_t>& out, const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    if (*p < 0x80) {
      out.push_back(*p++);
    } else if ((*p & 0xE0) == 0xC0) {
      out.push_back(static_cast<uint16_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F)));
      p += 2;
    } else {
      out.push_back(static_cast<uint16_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
      p += 3;
    }
  }
}

}  // namespace

std::vector<uint16_t> OrdinaryCharMap() {
  std::vector<uint16_t> m(256, 0);
  Range(m, 33, 122, 1);
  Range(m, 123, 125, 150);
  Range(m, 130, 131, 184);
  m[161] = 147;
  m[163] = 185;
  m[169] = 148;
  m[170] = 153;
  m[176] = 154;
  m[186] = 154;
  Range(m, 187, 188, 153);
  m[191] = 149;
  Range(m, 192, 197, 96);
  Range(m, 199, 207, 102);
  Range(m, 209, 214, 111);
  Range(m, 217, 220, 117);
  Range(m, 223, 229, 121);
  Range(m, 231, 239, 128);
  Range(m, 241, 246, 137);
  Range(m, 249, 252, 143);
  return m;
}

std::vector<uint16_t> OrdinaryGlyphCodes() {
  // Windows-1252 characters of 128-159 (0 where it has none).
  static const uint16_t kCp1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                       0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  const std::vector<uint16_t> map = OrdinaryCharMap();
  std::vector<uint16_t> codes(kOrdinaryGlyphCount, 0);
  for (int c = 33; c < 256; ++c) {
    if (c >= 127 && c < 160) continue;
    const int g = map[c];
    if (g != 0 && codes[g] == 0) codes[g] = static_cast<uint16_t>(c);
  }
  for (int c = 128; c < 160; ++c) {
    const int g = map[c];
    if (g != 0 && codes[g] == 0) codes[g] = kCp1252[c - 128];
  }
  return codes;
}

std::vector<uint16_t> WideGlyphCodes() {
  std::vector<uint16_t> codes;
  for (int c = 32; c < 127; ++c)
    if (std::string("#=[]`").find(static_cast<char>(c)) == std::string::npos) codes.push_back(static_cast<uint16_t>(c));
  // Latin-1: the no-break space, ¡ © º, then ¿ and the letters of the western languages
  // (without Ã Å ã å).
  for (int c : {160, 161, 169, 186}) codes.push_back(static_cast<uint16_t>(c));
  for (int c = 191; c <= 252; ++c) {
    if (c == 195 || c == 197 || c == 227 || c == 229) continue;
    if (c == 198 || c == 208 || c == 215 || c == 216 || c == 221 || c == 222 || c == 230 || c == 240 ||
        c == 247 || c == 248)
      continue;
    codes.push_back(static_cast<uint16_t>(c));
  }
  for (int c : {0x201C, 0x201D, 0x203B, 0x2122}) codes.push_back(static_cast<uint16_t>(c));
  // The ideographic full stop, the kana and the long-vowel mark, in code order.
  const size_t kana = codes.size();
  codes.push_back(0x3002);
  AppendUtf8(codes, kKana);
  codes.push_back(0x30FC);
  std::sort(codes.begin() + static_cast<long>(kana), codes.end());
  AppendUtf8(codes, kKanji);
  for (int c : {0xFF01, 0xFF05, 0xFF06, 0xFF08, 0xFF09, 0xFF0A, 0xFF0B, 0xFF0C, 0xFF0D, 0xFF0E, 0xFF0F, 0xFF1A,
                0xFF1B, 0xFF1C, 0xFF1E, 0xFF1F, 0xFF5E, 0xFFE5})
    codes.push_back(static_cast<uint16_t>(c));
  return codes;
}

}  // namespace content

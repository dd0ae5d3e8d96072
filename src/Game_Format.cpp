// Game's formatting and text utilities: race times, money and numbers in the language's
// style, speeds, dates, name shortening, the language-5 font choice and the eased counter.
#include <cstdio>
#include <cstring>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Sprite.h"

namespace {

// One language's way of writing amounts: the separators between groups of three digits, and the
// side on which the dollar sign goes.
struct LanguageRule {
  char numberSeparator;
  char moneySeparator;
  // When false, four-digit values stay in one piece: 9999 is written "9999", while 10000 becomes
  // "10 000".
  bool groupBelow10000;
  bool signAfter;  // "%s $" rather than "$%s"
};

// Indexed by language number, so the order of the rows matters. Row 6 is the one whose number and
// money separators differ.
constexpr LanguageRule kRules[8] = {
    {',', ',', true, false}, {' ', ' ', false, true}, {'.', '.', true, true},  {' ', ' ', false, false},
    {' ', ' ', true, true},  {',', ',', true, false}, {' ', '.', true, false}, {' ', ' ', false, true},
};

// A language outside 0 to 7 gets the rule of language 0.
const LanguageRule& RuleOf(int language) { return kRules[language >= 0 && language < 8 ? language : 0]; }

// The magnitude's digits with separators, most significant first; returns the length.
// Taken unsigned so that the most negative int has a magnitude too.
int GroupDigits(unsigned magnitude, char separator, bool groupBelow10000, char* out) {
  char reversed[Game::kMaxGroupedChars];
  int n = 0, digits = 0;
  const bool group = groupBelow10000 || magnitude >= 10000u;
  // The loop body runs at least once, so 0 gives "0".
  do {
    // The separator goes in just before the next digit, so a value of exactly three digits gets
    // none. 1234567 builds up as "765,432,1" and is then turned round. The longest result is ten
    // digits, three separators and the terminator, 14 bytes.
    if (digits > 0 && digits % 3 == 0 && group) reversed[n++] = separator;
    reversed[n++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
    ++digits;
  } while (magnitude != 0u);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  out[n] = '\0';
  return n;
}

// Unsigned arithmetic wraps: -5 converts to 4294967291, and 0 minus that is 5. Negating the int
// itself would overflow for -2147483648.
unsigned Magnitude(int v) { return v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v); }

// Widens 8-bit text into out, truncated to capacity units with the zero unit.
void Widen(const char* text, unsigned short* out, int capacity) {
  if (!out || capacity <= 0) return;
  int i = 0;
  // The cast to unsigned char keeps bytes above 127 from being sign-extended where char is signed:
  // 0xE9 must become 0x00E9, not 0xFFE9.
  for (; text[i] && i < capacity - 1; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
}

// Sum of the decimal digits below the leading one.
unsigned FakeDigitSum(unsigned ms) {
  // For 4567 this adds 7, 6 and 5 to 18, and stops with the leading 4 left over.
  unsigned sum = 0;
  while (ms >= 10u) {
    sum += ms % 10u;
    ms /= 10u;
  }
  return sum;
}

// Dates follow this stored language, while money, numbers and the font choice ask
// GetOwnerLanguage.
int ProfileLanguage() { return CSingleton<CGameSettings>::GetInstance()->m_language; }

int TextWidth(Sprite* font, const unsigned short* text) {
  int w = 0;
  font->GetStringSize(text, &w, nullptr);
  return w;
}

}  // namespace

// ------------------------------------------------------------------ times

void Game::FormatPrecisionTime(unsigned ms, unsigned short* out, int capacity, unsigned char fake) {
  unsigned third = ms % 1000u;
  // With the flag set, the last digits are shifted by an amount derived from the time itself, so
  // the same time gives the same text. 4567 ms has the digit sum 18, so 8 is added and "00:04.575"
  // comes out instead of "00:04.567".
  if (fake) third += FakeDigitSum(ms) % 10u;
  char text[kMaxTimeChars];
  std::snprintf(text, sizeof text, "%02u:%02u.%03u", ms / 60000u, (ms / 1000u) % 60u, third);
  Widen(text, out, capacity);
}

void Game::FormatPrecisionTimeNotFake(unsigned ms, unsigned short* out, int capacity, unsigned char) {
  // The caller's flag is ignored and 0 is passed on, so the milliseconds are the real ones.
  FormatPrecisionTime(ms, out, capacity, 0);
}

void Game::FormatPrecisionTime(unsigned ms, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  // Hundredths are cut, not rounded: 4567 ms gives "00:04.56". Minutes do not wrap at 60, so an
  // hour reads "60:00.00".
  std::snprintf(out, static_cast<size_t>(capacity), "%02u:%02u.%02u", ms / 60000u, (ms / 1000u) % 60u,
                (ms % 1000u) / 10u);
}

void Game::FormatTime(unsigned ms, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  // 3723004 ms gives "01:02:03"; the rest below a second is dropped.
  std::snprintf(out, static_cast<size_t>(capacity), "%02u:%02u:%02u", ms / 3600000u, (ms / 60000u) % 60u,
                (ms / 1000u) % 60u);
}

// ------------------------------------------------------------------ money and numbers

void Game::FormatMoney(int amount, unsigned short* out, int capacity, bool) {
  // The minus sign comes before everything else: -1234567 is "-$1,234,567" in language 0 and "-1
  // 234 567 $" in language 1. The last parameter has no effect.
  const LanguageRule& rule = RuleOf(GetOwnerLanguage());
  char digits[kMaxGroupedChars];
  GroupDigits(Magnitude(amount), rule.moneySeparator, rule.groupBelow10000, digits);
  char text[kMaxMoneyChars];
  const char* sign = amount < 0 ? "-" : "";
  if (rule.signAfter)
    std::snprintf(text, sizeof text, "%s%s $", sign, digits);
  else
    std::snprintf(text, sizeof text, "%s$%s", sign, digits);
  Widen(text, out, capacity);
}

char* Game::FormatNumber(int value) {
  // The result lives in one static buffer that the next call overwrites, so use or copy it before
  // formatting another number. The extra byte holds the minus sign.
  static char s_number[kMaxGroupedChars + 1];
  const LanguageRule& rule = RuleOf(GetOwnerLanguage());
  char* p = s_number;
  if (value < 0) *p++ = '-';
  GroupDigits(Magnitude(value), rule.numberSeparator, rule.groupBelow10000, p);
  return s_number;
}

// ------------------------------------------------------------------ speeds

int Game::GetSpeedValue(int kmh) {
  // Multiplying before dividing keeps the precision in whole numbers: 100 becomes 61500 and then
  // 61, with the fraction cut.
  return CSingleton<CGameSettings>::GetInstance()->GetUserMetrics() == 1 ? kmh * 615 / 1000 : kmh;
}

int Game::GetSpeedMetricsIndex() { return CSingleton<CGameSettings>::GetInstance()->GetUserMetrics() == 1 ? 0 : 1; }

const unsigned short* Game::GetSpeedMetricsString() { return GetStringShort(GetSpeedMetricsIndex() == 0 ? 25 : 24); }

// ------------------------------------------------------------------ dates

int Game::FormatDate(int a, int b, int c, unsigned short* out, int capacity) {
  const int language = ProfileLanguage();
  const char sep = (language == 2 || language == 5) ? '.' : '/';
  char text[kMaxDateChars];
  // For a = 7, b = 3, c = 2010, language 0 gives "03/07/2010", language 5 "2010.03.07", language 2
  // "07.03.2010" and the others "07/03/2010".
  if (language == 0)
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", b, sep, a, sep, c);
  else if (language == 5)
    std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", c, sep, b, sep, a);
  else
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", a, sep, b, sep, c);
  Widen(text, out, capacity);
  return 676;
}

void Game::FormatDate(int a, int b, int c, int d, unsigned short* out, int capacity) {
  const int language = ProfileLanguage();
  const char sep[2] = {(language == 2 || language == 5) ? '.' : '/', '\0'};
  char text[kMaxDateChars];
  // Each argument is printed as a number of its own, and the pairs a b and c d change places. With
  // 0, 7, 0, 3, language 1 gives "07/03" and language 0 "03/07".
  if (language >= 1 && language <= 4)
    std::snprintf(text, sizeof text, "%d%d%s%d%d", a, b, sep, c, d);
  else
    std::snprintf(text, sizeof text, "%d%d%s%d%d", c, d, sep, a, b);
  Widen(text, out, capacity);
}

// ------------------------------------------------------------------ text utilities

unsigned short* Game::ConvertToShortString(const char* text, unsigned short* out, int capacity) {
  // A null text gives an empty string. The buffer is returned so that the call can stand inside an
  // expression.
  Widen(text ? text : "", out, capacity);
  return out;
}

void Game::ShrinkName(const unsigned short* name, unsigned short* out, int capacity, Sprite* font, int maxWidth) {
  if (!out || capacity <= 0) return;
  static const unsigned short kEmpty[1] = {0};
  // The width is measured on the copy, so a name already cut to the capacity is judged by what is
  // left of it.
  strlcpy(out, capacity, name ? name : kEmpty);
  if (!font || TextWidth(font, out) <= maxWidth) return;
  const int n = strlen(out);
  if (n == 0) return;
  // The dots replace the last three characters (all of a shorter name).
  int kept = n > 3 ? n - 3 : 0;
  const int dots = n - kept;
  for (int i = kept; i < n; ++i) out[i] = '.';
  // A name of one or two characters is now nothing but dots and cannot be shortened further.
  if (dots < 3) return;
  // One character fewer at a time; the three dots follow what is kept. The name was at
  // least this long, so kept + 3 stays inside what was copied.
  while (kept > 0 && TextWidth(font, out) > maxWidth) {
    // "Alexander" starts as "Alexan..."; one step writes a dot at 5 and the end at 8, giving
    // "Alexa...". With nothing kept the loop ends at "...", even if that is still too wide.
    --kept;
    out[kept] = '.';
    out[kept + 3] = 0;
  }
}

int Game::GetLanguageFontIndex(int sprite) {
  // Apply this once to a sprite number, not to its own result: in language 5, 65 becomes 41, but
  // 41 becomes 40.
  if (GetOwnerLanguage() != 5) return sprite;
  switch (sprite) {
    case 47: case 49: case 60: return sprite;
    case 13: case 63: case 65: return 41;
    case 66: case 69: return 39;
    default: return 40;
  }
}

// The host's number is outside input: only a language with texts of its own counts.
int Game::GetPhoneLanguage() { return m_language >= 0 && m_language < StringManager::kPhoneLanguages ? m_language : -1; }

// ------------------------------------------------------------------ small operations

void Game::SetDeviceTypeString(char* name) {
  static const char* const kNames[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPod1,1", "iPod2,1"};
  // 0 stands for a null or unlisted name; a listed one gets its position plus one, so "iPhone2,1"
  // gives 3.
  m_deviceType = 0;
  if (!name) return;
  for (int i = 0; i < 5; ++i)
    if (std::strcmp(name, kNames[i]) == 0) m_deviceType = i + 1;
}

int Game::increaseNr(int from, int to, int frames) {
  // The pair -1, -1 forgets the current run, so the same count can be played again from its start.
  if (from == -1 && to == -1) {
    m_increaseNrFrom = m_increaseNrTo = m_increaseNrLeft = -1;
    return 0;
  }
  // Besides jumping straight to the target, this keeps the division below from dividing by zero.
  if (frames == 0) return to;
  // A changed pair starts a new run. There is one set of counters, so two counts used in turn
  // would restart each other on every call.
  if (from != m_increaseNrFrom || to != m_increaseNrTo) {
    m_increaseNrFrom = from;
    m_increaseNrTo = to;
    m_increaseNrLeft = frames;
  }
  if (m_increaseNrLeft > 0) {
    // Each call moves one step along a straight line: 0 to 100 over 4 frames returns 0, 25, 50, 75
    // and from then on 100.
    const double k = static_cast<double>(frames - m_increaseNrLeft) / frames;
    --m_increaseNrLeft;
    return static_cast<int>(from + (to - from) * k);
  }
  return to;
}

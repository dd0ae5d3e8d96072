/*
 * Checks string, formatting and UTF-8 helpers that work on zero-terminated 16-bit units held as
 * unsigned short. Units turns a literal into a terminated buffer for the call, and Text reads a
 * result back up to its zero so the two can be compared as std::u16string. Guarded brackets an
 * output buffer with marker units, and FormatLang reaches the va_list formatter with an explicit
 * language. The 8-bit formatters read the language from the shared profile instead, so that part
 * changes the profile and puts it back.
 */
#include "Lib3D/UnicodeUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"

namespace {

// Stops at the first zero, so a result that contains a zero unit has to be compared by length
// instead, as Utf8Conversion does.
std::u16string Text(const unsigned short* s) {
  std::u16string out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

// The returned vector owns the units: keep it in a named variable for as long as its data()
// pointer is used.
std::vector<unsigned short> Units(const std::u16string& s) {
  std::vector<unsigned short> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

// Guard units around a buffer show any write past its capacity.
struct Guarded {
  static constexpr unsigned short kGuard = 0xBEEF;
  // One guard sits on each side of the capacity. With capacity 0, data() points at the rear guard
  // itself, so writing even a lone terminator is caught.
  explicit Guarded(int capacity) : units(capacity + 2, kGuard), cap(capacity) {}
  unsigned short* data() { return units.data() + 1; }
  bool intact() const { return units.front() == kGuard && units.back() == kGuard; }
  std::vector<unsigned short> units;
  int cap;
};

int FormatLang(unsigned short* out, int capacity, int language, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintfLang(out, capacity, language, format, args);
  va_end(args);
  return n;
}

}  // namespace

TEST(UnicodeUtils, LengthCopyAppendCompare) {
  unsigned short buf[32];
  EXPECT_EQ(strcpy(buf, "Lap"), 3);
  EXPECT_EQ(strlen(buf), 3);
  auto tail = Units(u"\u00e9 2");
  // The result counts the units appended, not the new total: 3 here, although the buffer then
  // holds 6.
  EXPECT_EQ(strcat(buf, tail.data()), 3);
  EXPECT_EQ(Text(buf), u"Lap\u00e9 2");
  // 8-bit text is widened byte by byte, unsigned.
  EXPECT_EQ(strcat(buf, "\xff"), 1);
  // Three units from "Lap" and three from the tail put the new one at index 6. Sign extension
  // would have made it 0xFFFF.
  EXPECT_EQ(buf[6], 0xFF);
  char narrow[32];
  EXPECT_EQ(strcpy(narrow, buf), 7);
  EXPECT_EQ(static_cast<unsigned char>(narrow[3]), 0xE9);
  EXPECT_EQ(narrow[7], 0);

  auto a = Units(u"abc"), b = Units(u"abd"), c = Units(u"ab");
  EXPECT_EQ(strcmp(a.data(), a.data()), 0);
  EXPECT_EQ(strcmp(a.data(), b.data()), -1);
  // Where one string ends first, the result is the difference to its terminator: 'c' - 0. Callers
  // may rely on the sign, not on a fixed 1.
  EXPECT_EQ(strcmp(a.data(), c.data()), 'c');
}

TEST(UnicodeUtils, CapacityFormsNeverOverrun) {
  auto src = Units(u"Grand Prix");
  // The source has 10 units, so 4 cuts it to 3 plus the terminator, 11 fits exactly and 12 leaves
  // one spare.
  for (int cap : {0, 1, 4, 11, 12}) {
    SCOPED_TRACE(cap);
    Guarded g(cap);
    const int n = strlcpy(g.data(), cap, src.data());
    EXPECT_EQ(n, cap == 0 ? 0 : std::min(cap - 1, 10));
    EXPECT_TRUE(g.intact());
    if (cap > 0) {
      EXPECT_EQ(g.data()[n], 0);
    }

    Guarded h(cap);
    if (cap > 0) strlcpy(h.data(), cap, "ab");
    strlcat(h.data(), cap, src.data());
    strlcat(h.data(), cap, "xyz");
    EXPECT_TRUE(h.intact());
    if (cap > 0) {
      EXPECT_LE(strlen(h.data()), cap - 1);
    }

    Guarded f(cap);
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    snprintf(f.data(), cap, "%s %d %s", src.data(), -2147483647 - 1, src.data());
    EXPECT_TRUE(f.intact());
    Guarded u(cap);
    // This text decodes to 14 units, more than each capacity in the loop can hold, so every pass
    // has to truncate.
    ConvertUTF8ToUnicode(u.data(), cap, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac 12345678");
    EXPECT_TRUE(u.intact());
  }
  unsigned short full[32];
  snprintf(full, 32, "%s %d", src.data(), -2147483647 - 1);
  EXPECT_EQ(Text(full), u"Grand Prix -2147483648");
  // An append into a buffer without a terminator inside its capacity leaves it alone.
  unsigned short noZero[3] = {'a', 'b', 'c'};
  EXPECT_EQ(strlcat(noZero, 3, "d"), 0);
  EXPECT_EQ(noZero[2], 'c');
}

TEST(UnicodeUtils, Itoa) {
  struct Case {
    int value;
    std::u16string text;
  } cases[] = {{-305, u"-305"}, {0, u"0"}, {7, u"7"}, {2147483647, u"2147483647"}, {-2147483647 - 1, u"-2147483648"}};
  for (const Case& c : cases) {
    // Twelve units are the least that hold every int: "-2147483648" takes 11 and the terminator
    // one more.
    unsigned short buf[12];
    EXPECT_EQ(itoa(c.value, buf), static_cast<int>(c.text.size()));
    EXPECT_EQ(Text(buf), c.text);
  }
}

TEST(UnicodeUtils, FormattingRules) {
  unsigned short out[64];
  auto name = Units(u"Ren\u00e9");
  struct Case {
    int language;
    const char* format;
    std::u16string text;
  } cases[] = {
      {0, "Time: %d", u"Time: 5"},
      {1, "Time: %d", u"Time : 5"},
      {1, "a:b:", u"a :b :"},
      {0, "100%%", u"100%"},
      {0, "%x|%q|", u"||"},  // unknown conversions produce nothing and take both characters
      {0, "end %", u"end "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Every case receives both arguments; a format that uses fewer leaves the rest unread, which
    // varargs permit.
    const int n = FormatLang(out, 64, c.language, c.format, 5, name.data());
    EXPECT_EQ(Text(out), c.text);
    EXPECT_EQ(n, static_cast<int>(c.text.size()));
  }
  // "%s" takes the string argument in order.
  FormatLang(out, 64, 0, "%s!", name.data());
  EXPECT_EQ(Text(out), u"Ren\u00e9!");
  // The 8-bit forms take the language from the profile.
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  // The profile is a singleton shared with the rest of the program, so its language is saved here
  // and restored after the loop.
  const int saved = profile->m_language;
  for (int language : {0, 1}) {
    profile->m_language = language;
    EXPECT_EQ(sprintf(out, "Time: %d", 5), language == 1 ? 8 : 7);
    EXPECT_EQ(Text(out), language == 1 ? u"Time : 5" : u"Time: 5");
    snprintf(out, 64, "Time: %d", 5);
    EXPECT_EQ(Text(out), language == 1 ? u"Time : 5" : u"Time: 5");
  }
  profile->m_language = saved;
  // The UTF-16 format has no colon rule.
  auto format16 = Units(u"T: %d %s %%");
  EXPECT_EQ(sprintf(out, format16.data(), 42, name.data()), 12);
  EXPECT_EQ(Text(out), u"T: 42 Ren\u00e9 %");
}

TEST(UnicodeUtils, Utf8Conversion) {
  struct Case {
    const char* in;
    std::u16string out;
  } cases[] = {
      {"\xc3\xa9", u"\u00e9"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"a\xc3\xa9z", u"a\u00e9z"},
      {"x\xa9y", std::u16string(u"x") + char16_t(0) + u"y"},  // a lone continuation byte
      {"ok\xe2\x82", u"ok"},  // cut short by the end: stop there
      {"ok\xe2", u"ok"},
      {"ok\xc3", u"ok"},
  };
  for (const Case& c : cases) {
    unsigned short out[16];
    // The filler makes the terminator check below meaningful: a zero there must have been written
    // by the call.
    for (unsigned short& u : out) u = 0xAAAA;
    const int bytes = ConvertUTF8ToUnicode(out, c.in);
    // The result is in bytes of output without the terminator, so one euro sign gives 2, not 1.
    EXPECT_EQ(bytes, 2 * static_cast<int>(c.out.size())) << c.in;
    EXPECT_EQ(std::u16string(out, out + c.out.size()), c.out);
    EXPECT_EQ(out[c.out.size()], 0);
  }
  // And back: one, two and three bytes per unit.
  auto units = Units(u"a\u00e9\u20ac");
  char utf8[16];
  EXPECT_EQ(ConvertUnicodeToUTF8_(utf8, units.data()), 6);
  EXPECT_STREQ(utf8, "a\xc3\xa9\xe2\x82\xac");
  // A capacity that cannot hold the whole of a sequence stops before it.
  EXPECT_EQ(ConvertUnicodeToUTF8_(utf8, 5, units.data()), 3);
  // The first two units took 1 + 2 bytes; the euro sign needs 3 more, which would pass the
  // capacity of 5.
  EXPECT_STREQ(utf8, "a\xc3\xa9");
}

TEST(UnicodeUtils, WideningSearchAndTrim) {
  unsigned short buf[16];
  EXPECT_EQ(Text(CharToUnicode(buf, "\xe9t")), u"\u00e9t");
  unsigned short inPlace[8] = {};
  // Five bytes, terminator included, become five units in the same storage, so the widening must
  // not overwrite bytes it has yet to read.
  memcpy(inPlace, "abc\xe9", 5);
  EXPECT_EQ(Text(toUnicode(inPlace)), u"abc\u00e9");

  auto bars = Units(u"a|b|c");
  EXPECT_EQ(strrchr(bars.data(), '|'), bars.data() + 3);
  auto none = Units(u"abc");
  EXPECT_EQ(strrchr(none.data(), '|'), nullptr);

  auto bangs = Units(u"a!b!"), plain = Units(u"abc"), wide = Units(u"a\uff01b!");
  EXPECT_EQ(FindCharRightIdx(bangs.data(), '!', false), 3);
  // Not found gives 0, which is also a valid index, so the result alone cannot tell the two apart.
  EXPECT_EQ(FindCharRightIdx(plain.data(), '!', false), 0);
  // With the flag set, the full-width mark at index 1 is the match, not the plain one at index 3.
  EXPECT_EQ(FindCharRightIdx(wide.data(), '!', true), 1);

  // Inner spaces stay. A final newline is not trimmed and also shields the carriage return before
  // it, so "a\r\n" comes back whole.
  struct Case {
    std::string in, out;
  } cases[] = {{"  a b \r", "a b"}, {"   ", ""}, {"", ""}, {"\tx", "x"}, {"x", "x"}, {" ", ""}, {"a\r\n", "a\r\n"}};
  for (const Case& c : cases) {
    char text[32];
    strcpy(text, c.in.c_str());
    trim(text);
    EXPECT_EQ(std::string(text), c.out) << '"' << c.in << '"';
  }
}

/*
 * Gives zero-terminated strings of 16-bit units their own overloads of the C string and printf
 * functions, and converts them to and from UTF-8. The strlcpy, strlcat and printf forms write
 * through UnitSink, which enforces the capacity and keeps room for the terminator. All formatting
 * ends in Format; for 8-bit formats the language from the game settings can alter the text. Forms
 * without a capacity rely on the caller's buffer being large enough.
 */
#include "Lib3D/UnicodeUtils.h"

#include <climits>
#include <type_traits>

#include "CGameSettings.h"
#include "CSingleton.h"

namespace {

constexpr unsigned short kBar = '|';
constexpr unsigned short kWideExclamation = 0xFF01;

// Where a capacity form writes: never more than capacity - 1 units and the zero unit.
class UnitSink {
 public:
  // A negative capacity becomes 0, in which case neither put nor finish touches the buffer.
  UnitSink(unsigned short* out, int capacity) : m_out(out), m_cap(capacity > 0 ? capacity : 0) {}
  void put(unsigned short u) {
    // With capacity 4, units land at 0 to 2 and the terminator at 3. Further units are dropped
    // silently, so length() is what was stored, not the full length that C's snprintf reports.
    if (m_len + 1 < m_cap) m_out[m_len++] = u;
  }
  void finish() {
    if (m_cap > 0) m_out[m_len] = 0;
  }
  int length() const { return m_len; }
  bool full() const { return m_len + 1 >= m_cap; }

 private:
  unsigned short* m_out;
  int m_cap;
  int m_len = 0;
};

// Ten digits and a sign at most.
int FormatInt(int value, unsigned short* digits) {
  // Negating as unsigned keeps the smallest int valid: -2147483648 gives the magnitude 2147483648,
  // which an int cannot hold.
  unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  unsigned short reversed[10];
  int n = 0;
  // The body runs at least once, so 0 yields one digit.
  do {
    reversed[n++] = static_cast<unsigned short>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int len = 0;
  if (value < 0) digits[len++] = '-';
  while (n > 0) digits[len++] = reversed[--n];
  return len;
}

template <class Char>
unsigned short Unit(Char c) {
  // Going through the unsigned type prevents sign extension: a char holding 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  return static_cast<unsigned short>(static_cast<typename std::make_unsigned<Char>::type>(c));
}

template <class Char>
int Format(UnitSink& sink, int language, const Char* format, va_list args) {
  // In language 1, a colon in an 8-bit format gets a space before it: "Score: %d" with 7 gives
  // "Score : 7". Colons inside %s arguments are left alone.
  const bool colonRule = sizeof(Char) == 1 && language == 1;
  if (!format) {
    sink.finish();
    return sink.length();
  }
  for (const Char* p = format; *p; ++p) {
    const unsigned short c = Unit(*p);
    if (c == '%') {
      const unsigned short next = Unit(p[1]);
      if (next == 0) break;  // a lone "%" at the end: nothing follows to consume
      // Only d, s and % are known, with no widths or flags. Any other character after the % is
      // swallowed without consuming an argument, so "%5d" writes just "d".
      ++p;
      if (next == 'd') {
        unsigned short digits[12];
        const int n = FormatInt(va_arg(args, int), digits);
        for (int i = 0; i < n; ++i) sink.put(digits[i]);
      } else if (next == 's') {
        // The argument must be a 16-bit string even when the format is 8-bit; null prints nothing.
        const unsigned short* s = va_arg(args, const unsigned short*);
        if (s)
          for (; *s && !sink.full(); ++s) sink.put(*s);
      } else if (next == '%') {
        sink.put('%');
      }
      continue;
    }
    if (colonRule && c == ':') sink.put(' ');
    sink.put(c);
  }
  sink.finish();
  return sink.length();
}

// The profile's language decides the colon rule of the 8-bit formats.
int ProfileTextLanguage();

bool IsTrimmed(char c) { return c == '\t' || c == ' ' || c == '\r'; }

}  // namespace

int strlen(const unsigned short* s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// Returns the units copied without the terminator, not dest as in C.
int strcpy(unsigned short* dest, const unsigned short* src) {
  int n = 0;
  while ((dest[n] = src[n]) != 0) ++n;
  return n;
}

int strcpy(unsigned short* dest, const char* src) {
  int n = 0;
  while ((dest[n] = Unit(src[n])) != 0) ++n;
  return n;
}

int strcpy(char* dest, const unsigned short* src) {
  int n = 0;
  // Only the low byte survives, so 0x0141 becomes 'A' (0x41).
  for (; src[n]; ++n) dest[n] = static_cast<char>(src[n] & 0xFF);
  dest[n] = 0;
  return n;
}

// The result counts the appended units only, not the whole string.
int strcat(unsigned short* dest, const unsigned short* src) { return strcpy(dest + strlen(dest), src); }

int strcat(unsigned short* dest, const char* src) { return strcpy(dest + strlen(dest), src); }

int strcmp(const unsigned short* a, const unsigned short* b) {
  for (;; ++a, ++b) {
    // Orders by unit value, without regard to language or case.
    if (*a != *b) return static_cast<int>(*a) - static_cast<int>(*b);
    if (*a == 0) return 0;
  }
}

int strlcpy(unsigned short* dest, int capacity, const unsigned short* src) {
  UnitSink sink(dest, capacity);
  if (src)
    for (; *src && !sink.full(); ++src) sink.put(*src);
  sink.finish();
  return sink.length();
}

int strlcpy(unsigned short* dest, int capacity, const char* src) {
  UnitSink sink(dest, capacity);
  if (src)
    for (; *src && !sink.full(); ++src) sink.put(Unit(*src));
  sink.finish();
  return sink.length();
}

int strlcat(unsigned short* dest, int capacity, const unsigned short* src) {
  int len = 0;
  while (len < capacity && dest[len]) ++len;
  if (len >= capacity) return 0;  // no terminator within the capacity: leave it alone
  // With "abc" in a buffer of 6, three units remain: two for text and one for the terminator. The
  // result is the number appended, where BSD strlcat returns a total.
  return strlcpy(dest + len, capacity - len, src);
}

int strlcat(unsigned short* dest, int capacity, const char* src) {
  int len = 0;
  while (len < capacity && dest[len]) ++len;
  if (len >= capacity) return 0;
  return strlcpy(dest + len, capacity - len, src);
}

// The buffer needs up to 12 units: a sign, ten digits and the terminator.
int itoa(int value, unsigned short* out) {
  const int n = FormatInt(value, out);
  out[n] = 0;
  return n;
}

// The character argument is ignored: the search is for '|', and null means there is none.
unsigned short* strrchr(unsigned short* s, char) {
  unsigned short* last = nullptr;
  for (; *s; ++s)
    if (*s == kBar) last = s;
  return last;
}

const unsigned short* strrchr(const unsigned short* s, char c) {
  return strrchr(const_cast<unsigned short*>(s), c);
}

int FindCharRightIdx(const unsigned short* text, unsigned short ch, bool wide) {
  const unsigned short wanted = wide ? kWideExclamation : ch;
  // A result of 0 means either a match at the first unit or no match.
  int found = 0;
  for (int i = 0; text[i]; ++i)
    if (text[i] == wanted) found = i;
  return found;
}

int ConvertUTF8ToUnicode(unsigned short* out, const char* in) { return ConvertUTF8ToUnicode(out, INT_MAX, in); }

int ConvertUTF8ToUnicode(unsigned short* out, int capacity, const char* in) {
  UnitSink sink(out, capacity);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  while (p && *p && !sink.full()) {
    // The three-byte test must come before the two-byte one, because a lead byte such as 0xE2
    // passes both. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    const unsigned b0 = *p;
    if (b0 < 0x80) {
      sink.put(static_cast<unsigned short>(b0));
      p += 1;
    } else if ((b0 & 0xE0) == 0xE0) {
      if (!p[1] || !p[2]) break;  // cut short by the end of the text
      sink.put(static_cast<unsigned short>((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
      p += 3;
    } else if ((b0 & 0xC0) == 0xC0) {
      if (!p[1]) break;
      sink.put(static_cast<unsigned short>((b0 & 0x1F) << 6 | (p[1] & 0x3F)));
      p += 2;
    } else {
      sink.put(0);
      p += 1;
    }
  }
  sink.finish();
  // The result is in bytes and leaves out the terminator: five units return 10.
  return 2 * sink.length();
}

int ConvertUnicodeToUTF8_(char* out, const unsigned short* in) { return ConvertUnicodeToUTF8_(out, INT_MAX, in); }

int ConvertUnicodeToUTF8_(char* out, int capacity, const unsigned short* in) {
  if (capacity <= 0) return 0;
  int n = 0;
  for (; in && *in; ++in) {
    const unsigned u = *in;
    unsigned char bytes[3];
    int count;
    if (u < 0x80) {
      bytes[0] = static_cast<unsigned char>(u);
      count = 1;
    } else if (u < 0x800) {
      // For 0xE9 this gives 0xC3, then 0xA9.
      bytes[0] = static_cast<unsigned char>(0xC0 | u >> 6);
      bytes[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      count = 2;
    } else {
      bytes[0] = static_cast<unsigned char>(0xE0 | u >> 12);
      bytes[1] = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      count = 3;
    }
    // One byte is reserved for the terminator, so capacity 4 holds a single three-byte character.
    if (n + count >= capacity) break;  // never half a sequence
    for (int i = 0; i < count; ++i) out[n++] = static_cast<char>(bytes[i]);
  }
  out[n] = 0;
  return n;
}

unsigned short* CharToUnicode(unsigned short* out, const char* in) {
  strcpy(out, in);
  return out;
}

// Widens 8-bit text in place, so the buffer must have room for one unit per character plus the
// terminator: "abc" grows from 4 bytes to 8.
unsigned short* toUnicode(unsigned short* buffer) {
  const char* bytes = reinterpret_cast<const char*>(buffer);
  int n = 0;
  while (bytes[n]) ++n;
  // From the end backward, so no byte is overwritten before it is read.
  for (int i = n; i >= 0; --i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    buffer[i] = b;
  }
  return buffer;
}

int sprintf(unsigned short* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  UnitSink sink(out, INT_MAX);
  const int n = Format(sink, ProfileTextLanguage(), format, args);
  va_end(args);
  return n;
}

int sprintf(unsigned short* out, const unsigned short* format, ...) {
  va_list args;
  va_start(args, format);
  UnitSink sink(out, INT_MAX);
  // The settings are not consulted here, as the colon rule applies to 8-bit formats only.
  const int n = Format(sink, -1, format, args);
  va_end(args);
  return n;
}

int snprintf(unsigned short* out, int capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(out, capacity, format, args);
  va_end(args);
  return n;
}

int snprintf(unsigned short* out, int capacity, const unsigned short* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(out, capacity, format, args);
  va_end(args);
  return n;
}

int vsnprintf(unsigned short* out, int capacity, const char* format, va_list args) {
  return vsnprintfLang(out, capacity, ProfileTextLanguage(), format, args);
}

int vsnprintf(unsigned short* out, int capacity, const unsigned short* format, va_list args) {
  UnitSink sink(out, capacity);
  return Format(sink, -1, format, args);
}

int vsnprintfLang(unsigned short* out, int capacity, int language, const char* format, va_list args) {
  UnitSink sink(out, capacity);
  return Format(sink, language, format, args);
}

void trim(char* text) {
  if (!text || !text[0]) return;
  // The scan stops at the last character even if it is blank, leaving that one to the trailing
  // loop: two spaces become one, then an empty string.
  int start = 0;
  while (text[start + 1] && IsTrimmed(text[start])) ++start;
  // The shift reads ahead of where it writes, so copying forward within the same buffer loses
  // nothing.
  if (start > 0) {
    int i = 0;
    while ((text[i] = text[i + start]) != 0) ++i;
  }
  int end = 0;
  while (text[end]) ++end;
  while (end > 0 && IsTrimmed(text[end - 1])) text[--end] = 0;
}

namespace {

// Read afresh on each call, so a changed language applies from the next formatted string.
int ProfileTextLanguage() { return CSingleton<CGameSettings>::GetInstance()->m_language; }

}  // namespace

/*
 * Reads the list by recursive descent, one byte at a time, into a fixed static table that the
 * whole program shares. List and PairAt call each other for nested lists. JSon_Parse must come
 * first: each call empties the table, and a pointer from JSon_Get leads into it, so the next parse
 * can overwrite the value it points at.
 */
#include "KeyValueParser.h"

#include <cstring>

namespace {

struct Pair {
  char key[kJSonKeySize];
  char value[kJSonValueSize];
};

Pair g_pairs[kJSonMaxPairs];
// Entries below this are complete: PairAt raises it last, so a value that fails halfway is never
// counted.
int g_count = 0;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool Word(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

class Parser {
 public:
  explicit Parser(const char* text) : m_p(text) {}

  bool Document() {
    SkipBlanks();
    if (!List(1)) return false;
    SkipBlanks();
    return *m_p == '\0';
  }

 private:
  void SkipBlanks() {
    while (Blank(*m_p)) ++m_p;
  }

  // Appends c to out (capacity cap with its terminator); false when it does not fit.
  static bool Put(char* out, int& n, int cap, char c) {
    // With cap 16, a sixteenth byte (n = 15) is refused, which keeps out[15] for the terminator.
    if (n >= cap - 1) return false;
    out[n++] = c;
    out[n] = '\0';
    return true;
  }

  // After the opening quote; ends after the closing one.
  bool Quoted(char* out, int cap) {
    int n = 0;
    out[0] = '\0';
    for (;;) {
      char c = *m_p++;
      if (c == '\0') return false;
      if (c == '"') return true;
      if (c == '\\') {
        // Only peeked at: an unknown escape keeps its backslash, so \n stays two characters, and a
        // text ending here meets its terminator in the next round.
        const char e = *m_p;
        if (e == '"' || e == '\\') {
          c = e;
          ++m_p;
        } else if (e == 't') {
          c = '\t';
          ++m_p;
        }
      }
      if (!Put(out, n, cap, c)) return false;
    }
  }

  bool Key(char* out) {
    if (*m_p == '"') {
      ++m_p;
      return Quoted(out, kJSonKeySize);
    }
    int n = 0;
    out[0] = '\0';
    while (Word(*m_p))
      if (!Put(out, n, kJSonKeySize, *m_p++)) return false;
    return n > 0;
  }

  bool Bare(char* out) {
    int n = 0;
    out[0] = '\0';
    // Stops on the comma or brace for List to read; an empty value such as {a:} is accepted.
    while (*m_p != ',' && *m_p != '}') {
      if (*m_p == '\0') return false;
      if (!Put(out, n, kJSonValueSize, *m_p++)) return false;
    }
    while (n > 0 && Blank(out[n - 1])) out[--n] = '\0';
    return true;
  }

  bool PairAt(int depth) {
    char key[kJSonKeySize];
    if (!Key(key)) return false;
    SkipBlanks();
    if (*m_p != ':' && *m_p != '=') return false;
    ++m_p;
    SkipBlanks();
    if (*m_p == '{') return List(depth + 1);  // its pairs join the table
    if (g_count >= kJSonMaxPairs) return false;
    Pair& pair = g_pairs[g_count];
    std::memcpy(pair.key, key, sizeof key);
    if (*m_p == '"') {
      ++m_p;
      if (!Quoted(pair.value, kJSonValueSize)) return false;
    } else if (!Bare(pair.value)) {
      return false;
    }
    ++g_count;
    return true;
  }

  // At the opening brace; ends after the closing one.
  bool List(int depth) {
    // The outermost list has depth 1, so eight levels pass and a ninth fails.
    if (*m_p != '{' || depth > kJSonMaxDepth) return false;
    ++m_p;
    SkipBlanks();
    if (*m_p == '}') {
      ++m_p;
      return true;
    }
    for (;;) {
      SkipBlanks();
      if (!PairAt(depth)) return false;
      SkipBlanks();
      if (*m_p == ',') {
        // A pair must follow a comma: {a: 1,} fails, since Key finds no letter or digit.
        ++m_p;
        continue;
      }
      if (*m_p == '}') {
        ++m_p;
        return true;
      }
      return false;
    }
  }

  const char* m_p;
};

}  // namespace

int JSon_Parse(const char* text) {
  g_count = 0;
  if (!text) return 0;
  Parser parser(text);
  if (parser.Document()) return 1;
  g_count = 0;
  return 0;
}

int Json_GetCount() { return g_count; }

char* JSon_Get(const char* key) {
  if (!key) return nullptr;
  for (int i = 0; i < g_count; ++i)
    if (std::strcmp(g_pairs[i].key, key) == 0) return g_pairs[i].value;
  return nullptr;
}

// A small parser of braced key/value lists ({a: 1, "b" = "two", c: {d: 3}}) into one global
// table; nested lists add their pairs to the same table.
#pragma once

constexpr int kJSonMaxPairs = 32;
constexpr int kJSonKeySize = 16;     // 15 bytes and the terminator
constexpr int kJSonValueSize = 128;  // 127 bytes and the terminator
constexpr int kJSonMaxDepth = 8;

// 1 on success; 0 on a syntax error or a list past the limits above, which leaves the
// table empty.
int JSon_Parse(const char* text);
int Json_GetCount();
// The value of the first pair with this key, or null.
char* JSon_Get(const char* key);

// UTF-16 text helpers: zero-terminated strings of 16-bit units, mirroring the C library's
// string functions, plus conversions between UTF-8, 8-bit text and UTF-16, and trim.
//
// The forms without a capacity trust the destination to be large enough; they are kept for
// text the caller builds itself. Wherever text from the string packs or other outside data
// reaches a fixed buffer, use the capacity forms (capacity in units, terminator included):
// they never write past capacity - 1 units plus the zero unit, and with a capacity of 0 they
// write nothing.
#pragma once

#include <cstdarg>

// Number of units before the zero unit.
int strlen(const unsigned short* s);
// Copies the units and the zero unit; returns the length.
int strcpy(unsigned short* dest, const unsigned short* src);
// Each byte (unsigned) becomes one unit; returns the length.
int strcpy(unsigned short* dest, const char* src);
// Keeps the low byte of each unit; returns the length.
int strcpy(char* dest, const unsigned short* src);
// The matching strcpy at the end of dest; returns the number of units appended.
int strcat(unsigned short* dest, const unsigned short* src);
int strcat(unsigned short* dest, const char* src);
// Difference of the first pair of differing units (a minus b), or 0.
int strcmp(const unsigned short* a, const unsigned short* b);

// Capacity forms of the copies and appends: the number of units copied (truncated to fit).
int strlcpy(unsigned short* dest, int capacity, const unsigned short* src);
int strlcpy(unsigned short* dest, int capacity, const char* src);
int strlcat(unsigned short* dest, int capacity, const unsigned short* src);
int strlcat(unsigned short* dest, int capacity, const char* src);

// Decimal form ("-" first when negative, "0" for zero) and a zero unit; returns the number
// of units before it (at most 11).
int itoa(int value, unsigned short* out);

// The last "|" unit, or null. The character argument is not read: every caller looks for "|".
unsigned short* strrchr(unsigned short* s, char unused);
const unsigned short* strrchr(const unsigned short* s, char unused);

// Index of the last occurrence of ch (of U+FF01, the full-width "!", when wide is set);
// 0 when there is none.
int FindCharRightIdx(const unsigned short* text, unsigned short ch, bool wide);

// UTF-8 into units: one-, two- and three-byte sequences; a continuation byte met on its own
// gives a zero unit; a sequence cut short by the end of the input ends the conversion.
// Returns twice the number of units written before the zero unit.
int ConvertUTF8ToUnicode(unsigned short* out, const char* in);
int ConvertUTF8ToUnicode(unsigned short* out, int capacity, const char* in);
// Each unit as one, two or three UTF-8 bytes; returns the byte count before the zero byte.
int ConvertUnicodeToUTF8_(char* out, const unsigned short* in);
int ConvertUnicodeToUTF8_(char* out, int capacity, const unsigned short* in);
// Widens 8-bit text into out; returns out.
unsigned short* CharToUnicode(unsigned short* out, const char* in);
// Widens the 8-bit text held at the start of buffer in place (the buffer holds twice its
// length plus two bytes); returns buffer.
unsigned short* toUnicode(unsigned short* buffer);

// Formatting: "%d" an int, "%s" a UTF-16 string, "%%" one "%", "%" with anything else
// nothing (both characters consumed). With the 8-bit format, while the profile's language
// is 1, every ":" is written as " :". Returns the number of units before the zero unit.
int sprintf(unsigned short* out, const char* format, ...);
int sprintf(unsigned short* out, const unsigned short* format, ...);
int snprintf(unsigned short* out, int capacity, const char* format, ...);
int snprintf(unsigned short* out, int capacity, const unsigned short* format, ...);
int vsnprintf(unsigned short* out, int capacity, const char* format, va_list args);
int vsnprintf(unsigned short* out, int capacity, const unsigned short* format, va_list args);
// As above with the colon rule of the given language instead of the profile's.
int vsnprintfLang(unsigned short* out, int capacity, int language, const char* format, va_list args);

// Removes leading and trailing tabs, spaces and carriage returns in place (a single
// character is never removed from the front).
void trim(char* text);

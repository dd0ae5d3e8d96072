// The store of a pushed notification and the character test of typed names.
#pragma once

constexpr int kPushTextSize = 256;
constexpr int kPushIpSize = 64;

// Copies both texts, each cut to its buffer (always terminated); null is empty.
void push_setParams(const char* text, const char* address);
bool push_received();
char* push_getText();
char* push_getIP();
void push_reset();

// A space, digit, Latin letter, '.', '@', '-', '_' or apostrophe (codes up to 255).
bool IsCharacterSupported(int code);

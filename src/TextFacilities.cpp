/*
 * Keeps one pushed notification in two global buffers that the getters hand out directly, so a
 * later set or reset changes what earlier pointers show, and tests single character codes.
 */
#include "TextFacilities.h"

char push_text[kPushTextSize];
char push_ip[kPushIpSize];

namespace {
// Needs size of at least 1, since the terminator is always written; size 64 keeps at most 63
// characters.
void CopyCut(char* out, int size, const char* in) {
  int n = 0;
  if (in)
    for (; n < size - 1 && in[n]; ++n) out[n] = in[n];
  out[n] = '\0';
}
}  // namespace

void push_setParams(const char* text, const char* address) {
  CopyCut(push_text, kPushTextSize, text);
  CopyCut(push_ip, kPushIpSize, address);
}

// Either text alone counts; setting two null or empty texts leaves nothing received.
bool push_received() { return push_text[0] != '\0' || push_ip[0] != '\0'; }
char* push_getText() { return push_text; }
char* push_getIP() { return push_ip; }

void push_reset() {
  push_text[0] = '\0';
  push_ip[0] = '\0';
}

bool IsCharacterSupported(int code) {
  if (code < 0 || code > 255) return false;
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return true;
  return code == ' ' || code == '.' || code == '@' || code == '-' || code == '_' || code == '\'';
}

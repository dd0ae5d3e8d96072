// Reading back the current GL framebuffer and writing it as a PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// RGBA8 pixels of the framebuffer, top row first (as seen on screen).
std::vector<uint8_t> ReadFramebuffer(int width, int height);
// Writes RGBA8 pixels (top row first) as an opaque RGB PNG: the framebuffer's alpha is what
// the last clear left, not a transparency, and a viewer would show a black frame white.
// False on failure.
bool WritePNG(const std::string& path, const uint8_t* rgba, int width, int height);
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace host

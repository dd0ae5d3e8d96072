// Running the host program as a user does, for the host's tests: its exit code and output,
// and the demo content it plays.
#pragma once
#include <png.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/DemoContent.h"

namespace kvtest {

struct HostResult {
  int status;
  std::string output;
};

// env: assignments put before the command ("DISPLAY=:7").
inline HostResult RunHost(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " '" + KV_HOST_EXE + "' --library '" + KV_ENGINE_LIBRARY + "' " + args + " 2>&1";
  HostResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return r;
}

// The demo content as the play command builds it, in dir/demo; empty when the builder failed.
inline std::string MakeDemoContent(const std::string& dir) {
  std::string content = dir + "/demo";
  return BuildDemoContent("'" + content + "' 2>/dev/null") == 0 ? content : std::string();
}

// The number that follows each place where text occurs in output, in order.
inline std::vector<long> NumbersAfter(const std::string& output, const std::string& text) {
  std::vector<long> found;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
    found.push_back(std::strtol(output.c_str() + at + text.size(), nullptr, 10));
  return found;
}

// The number just before text, or -1 ("300 frames headless").
inline long NumberBefore(const std::string& output, const std::string& text) {
  size_t at = output.find(text);
  if (at == std::string::npos) return -1;
  size_t start = at;
  while (start > 0 && isdigit(static_cast<unsigned char>(output[start - 1]))) --start;
  return start == at ? -1 : std::strtol(output.c_str() + start, nullptr, 10);
}

// The ids of the host's "frame N: state ID" lines (one a change of the top state), in order.
inline std::vector<int> StateIds(const std::string& output) {
  std::vector<int> states;
  const std::regex line(R"(I/host: frame \d+: state (-?\d+))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
    states.push_back(std::stoi((*it)[1]));
  return states;
}

// The PNG's colour type, or -1 when the file is no PNG.
inline int PngColorType(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return -1;
  int type = -1;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    type = png_get_color_type(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return type;
}

}  // namespace kvtest

// The host's command line.
#pragma once
#include <set>
#include <string>

namespace host {

struct HostOptions {
  enum class Mode { Auto, Headless, Window };
  Mode mode = Mode::Auto;
  std::string library;   // the engine library (default: libkalvero5.so beside the host's folder)
  std::string content;   // the content folder assets are served from
  std::string data;      // the engine's data folder (default: the platform's)
  std::string script;    // input script
  std::string out = "."; // where screenshots go
  int frames = -1;       // render calls; -1: 300 headless, until closed in a window
  std::set<int> shots;   // frames to save as PNG
  int language = 0;      // phone language handed to the engine (any number, -1 for none)
  std::string profile;   // "none": start without a profile; a file: start with that profile
  int frameMs = 33;      // virtual clock step of a headless frame
  int usePVRT = -1;      // -1: from the context's extensions
  std::string audio;     // headless: WAV file of everything mixed (none when empty)
  int memoryEvery = 0;   // print the peak memory every this many frames (0: only at the end)
  bool uiThread = false; // headless: input from a UI thread of the host's own (a window always)
  bool help = false;
};

bool ParseHostOptions(int argc, char** argv, HostOptions* options, std::string* error);
const char* HostUsage();

}  // namespace host

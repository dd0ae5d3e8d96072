/*
 * Turns the command line into HostOptions in one pass over argv. Options with a value fetch it
 * through the value or intValue lambda, and ToInt judges the numbers so that each kind of mistake
 * gets its own message. The first mistake ends the parse with false and a reason in *error;
 * options read before it have already been stored. The check for --content waits until the loop is
 * done, because options come in any order.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace host {

namespace {

// One above the lowest int, so -2147483648 is refused as out of range.
constexpr long kIntMin = -2147483647L;
constexpr long kIntMax = 2147483647L;

// TooLarge is kept apart so that a number beyond int or 64 bits reads differently from one that
// merely misses the option's limits.
enum class Parsed { Ok, NotANumber, OutOfRange, TooLarge };

// Whole decimal numbers in [low, high] only.
Parsed ToInt(const char* s, long low, long high, int* out) {
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would be taken for this
  // number's.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(s, &end, 10);
  // Refuses empty text, text without digits, and trailing characters as in "12x". Leading spaces
  // and a plus sign pass, as strtoll skips them.
  if (!*s || end == s || *end) return Parsed::NotANumber;
  // A number past what the option's whole range allows (or past 64 bits) is too large.
  if ((errno == ERANGE && v > 0) || (high == kIntMax && v > high)) return Parsed::TooLarge;
  // Positive overflow has returned above, so ERANGE here means a number below 64 bits. With
  // --frame-ms, 70000 ends here; with --frames, -1 ends here but 3000000000 was already TooLarge.
  if (errno == ERANGE || v < low || v > high) return Parsed::OutOfRange;
  *out = static_cast<int>(v);
  // *out is written only on this path, so a refused number leaves the option's default.
  return Parsed::Ok;
}

// Words the limits for a message: 0 and kIntMax give "0 or more", 1 and 60000 give "1 to 60000".
std::string Range(long low, long high) {
  if (high == kIntMax) return low == 0 ? "0 or more" : std::to_string(low) + " or more";
  return std::to_string(low) + " to " + std::to_string(high);
}

}  // namespace

// Written by hand apart from the parser, so a new option needs a line here and a branch in
// ParseHostOptions.
const char* HostUsage() {
  return "usage: kalvero_host [--headless | --window] --content DIR [options]\n"
         "  --library FILE     engine library (default: ../libkalvero5.so from the host)\n"
         "  --content DIR      folder the game's assets are served from\n"
         "  --data DIR         the game's data folder (profile, results, replay)\n"
         "  --frames N         render calls to run (headless default 300; window: until closed)\n"
         "  --script FILE      input script (see host/InputScript.h)\n"
         "  --shots A,B,...    frames to save as PNG screenshots\n"
         "  --out DIR          folder for screenshots (default: .)\n"
         "  --language N       phone language handed to the game (-1: none it supports)\n"
         "  --profile none|FILE  start without a saved profile (the data folder's is removed)\n"
         "                     or with FILE copied in as the profile\n"
         "  --frame-ms N       virtual milliseconds per headless frame (default 33)\n"
         "  --audio FILE       headless: write what the mixer played to this WAV file\n"
         "  --pvrt 0|1         tell the game to use PVRTC textures (default: as the GL offers)\n"
         "  --memory-every N   print the peak memory and the engine's own every N frames\n"
         "  --ui-thread        headless: input and lifecycle calls from a UI thread, as a window's\n"
         "                     (the script's events still land before their frame)\n"
         "Headless is the default without a display. In a window: the mouse is touch pointer 0,\n"
         "Escape is back, F1 menu, arrows and Enter the d-pad (left/right also tilt), F12 a screenshot,\n"
         "Ctrl+Q or closing the window quits. The window is paced to the display's rate.\n"
         "Exit codes: 0 a completed run, 2 bad options or folders, 3 no GL context or window,\n"
         "4 the game's start-up failed.\n";
}

bool ParseHostOptions(int argc, char** argv, HostOptions* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i past the value, so the loop does not read it as an option. Whatever follows is
    // taken, even another option: "--data --window" sets the data folder to "--window".
    auto value = [&](const char** out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    // Fetches the value and converts it; on failure *error names the option, the limits where they
    // matter, and the text given.
    auto intValue = [&](int* out, long low, long high) {
      const char* v = nullptr;
      if (!value(&v)) return false;
      switch (ToInt(v, low, high, out)) {
        case Parsed::Ok: return true;
        case Parsed::NotANumber: *error = arg + ": not a number: " + v; return false;
        case Parsed::OutOfRange: *error = arg + ": out of range (" + Range(low, high) + "): " + v; return false;
        case Parsed::TooLarge: *error = arg + ": too large (" + Range(low, high) + "): " + v; return false;
      }
      return false;
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later in the line still fails.
      o->help = true;
    } else if (arg == "--headless") {
      // --headless and --window set the same field, so the later one wins.
      o->mode = HostOptions::Mode::Headless;
    } else if (arg == "--ui-thread") {
      o->uiThread = true;
    } else if (arg == "--window") {
      o->mode = HostOptions::Mode::Window;
    } else if (arg == "--library") {
      if (!value(&v)) return false;
      o->library = v;
    } else if (arg == "--content") {
      if (!value(&v)) return false;
      o->content = v;
    } else if (arg == "--data") {
      if (!value(&v)) return false;
      o->data = v;
    } else if (arg == "--script") {
      if (!value(&v)) return false;
      o->script = v;
    } else if (arg == "--audio") {
      if (!value(&v)) return false;
      o->audio = v;
    } else if (arg == "--out") {
      if (!value(&v)) return false;
      o->out = v;
    } else if (arg == "--frames") {
      if (!intValue(&o->frames, 0, kIntMax)) return false;
    } else if (arg == "--profile") {
      if (!value(&v)) return false;
      o->profile = v;
    } else if (arg == "--language") {
      if (!intValue(&o->language, kIntMin, kIntMax)) return false;
    } else if (arg == "--frame-ms") {
      if (!intValue(&o->frameMs, 1, 60000)) return false;
    } else if (arg == "--pvrt") {
      if (!intValue(&o->usePVRT, 0, 1)) return false;
    } else if (arg == "--memory-every") {
      if (!intValue(&o->memoryEvery, 1, kIntMax)) return false;
    } else if (arg == "--shots") {
      if (!value(&v)) return false;
      o->shots.clear();  // the last list given holds
      std::stringstream list(v);
      // An empty item between commas, as in "10,,20", is refused as not a number. A trailing comma
      // adds no item, and an empty list leaves no shots.
      for (std::string item; std::getline(list, item, ',');) {
        int frame = 0;
        switch (ToInt(item.c_str(), 0, kIntMax, &frame)) {
          case Parsed::Ok: break;
          case Parsed::NotANumber: return *error = "--shots: not a frame number: " + item, false;
          case Parsed::OutOfRange: return *error = "--shots: out of range (0 or more): " + item, false;
          case Parsed::TooLarge: return *error = "--shots: too large (0 or more): " + item, false;
        }
        o->shots.insert(frame);
      }
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  // A request for help must succeed without a content folder.
  if (!o->help && o->content.empty()) {
    *error = "--content is required";
    return false;
  }
  return true;
}

}  // namespace host

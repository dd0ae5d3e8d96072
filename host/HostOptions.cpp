#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace host {

namespace {

bool ToInt(const char* s, int* out) {
  errno = 0;
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  if (!*s || errno || *end || v < -2147483647L || v > 2147483647L) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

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
         "  --frame-ms N       virtual milliseconds per headless frame (default 33)\n"
         "  --audio FILE       headless: write what the mixer played to this WAV file\n"
         "  --pvrt 0|1         tell the game to use PVRTC textures (default: as the GL offers)\n"
         "Headless is the default without a display. In a window: the mouse is touch pointer 0,\n"
         "Escape is back, F1 menu, arrows and Enter the d-pad (left/right also tilt), F12 a screenshot.\n";
}

bool ParseHostOptions(int argc, char** argv, HostOptions* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char** out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    auto intValue = [&](int* out) {
      const char* v = nullptr;
      if (!value(&v)) return false;
      if (!ToInt(v, out)) {
        *error = arg + ": not a number: " + v;
        return false;
      }
      return true;
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      o->help = true;
    } else if (arg == "--headless") {
      o->mode = HostOptions::Mode::Headless;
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
      if (!intValue(&o->frames)) return false;
      if (o->frames < 0) return *error = "--frames must be 0 or more", false;
    } else if (arg == "--language") {
      if (!intValue(&o->language)) return false;
    } else if (arg == "--frame-ms") {
      if (!intValue(&o->frameMs)) return false;
      if (o->frameMs <= 0) return *error = "--frame-ms must be above 0", false;
    } else if (arg == "--pvrt") {
      if (!intValue(&o->usePVRT)) return false;
      if (o->usePVRT != 0 && o->usePVRT != 1) return *error = "--pvrt is 0 or 1", false;
    } else if (arg == "--shots") {
      if (!value(&v)) return false;
      std::stringstream list(v);
      for (std::string item; std::getline(list, item, ',');) {
        int frame = 0;
        if (!ToInt(item.c_str(), &frame) || frame < 0) return *error = "--shots: not a frame number: " + item, false;
        o->shots.insert(frame);
      }
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (!o->help && o->content.empty()) {
    *error = "--content is required";
    return false;
  }
  return true;
}

}  // namespace host

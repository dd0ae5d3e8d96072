/*
 * Turns the text of an input script into a list of events ordered by frame. Each line is cut at
 * its comment, split into words and matched by event name, and its arguments are converted
 * strictly, so the first malformed line ends the parse with a message. Loading from a file adds
 * only the reading and puts the path before that message.
 */
#include "InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// Accepts a decimal number only if it fills the whole word: "12" passes, while "12x" stops at the
// x and fails. *out is written only on success.
bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  // strtol reports overflow through errno and does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  char* end = nullptr;
  long v = strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -2147483648L || v > 2147483647L) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& s, float* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float v = strtof(s.c_str(), &end);
  // The words "inf" and "nan" convert without setting errno, so they need the isfinite test.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

const char* ScriptEventName(ScriptEvent::Type type) {
  switch (type) {
    case ScriptEvent::Type::TouchDown: return "touch down";
    case ScriptEvent::Type::TouchMove: return "touch move";
    case ScriptEvent::Type::TouchUp: return "touch up";
    case ScriptEvent::Type::KeyDown: return "key down";
    case ScriptEvent::Type::KeyUp: return "key up";
    case ScriptEvent::Type::Tilt: return "tilt";
    case ScriptEvent::Type::Orient: return "orient";
    case ScriptEvent::Type::Pause: return "pause";
    case ScriptEvent::Type::Resume: return "resume";
    case ScriptEvent::Type::Focus: return "focus";
    case ScriptEvent::Type::Unfocus: return "unfocus";
    case ScriptEvent::Type::ContextLost: return "context-lost";
    case ScriptEvent::Type::MusicEnd: return "music-end";
  }
  return "?";
}

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  // Events gather here and move to *events only at the end, which leaves the caller's list
  // untouched on an error.
  std::vector<ScriptEvent> parsed;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    size_t hash = line.find('#');
    // Cutting the comment first lets it follow an event on the same line; a line holding only a
    // comment ends up with no words and is skipped.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    ScriptEvent e;
    e.line = lineNo;
    if (!ParseInt(w[0], &e.frame) || e.frame < 0) return fail("a frame number (0 or more) comes first");
    if (w.size() < 2) return fail("an event follows the frame number");
    const std::string& ev = w[1];
    // Demands an exact word count, so surplus arguments fail as missing ones do: a touch has its
    // numbers from word 3 and needs 3 + 3 = 6 words, as in "10 touch down 50 60 0".
    auto ints = [&](size_t first, size_t count, int* const* outs) {
      if (w.size() != first + count) return false;
      for (size_t i = 0; i < count; ++i)
        if (!ParseInt(w[first + i], outs[i])) return false;
      return true;
    };
    if (ev == "touch") {
      if (w.size() < 3) return fail("touch down|move|up X Y POINTER");
      if (w[2] == "down") e.type = ScriptEvent::Type::TouchDown;
      else if (w[2] == "move") e.type = ScriptEvent::Type::TouchMove;
      else if (w[2] == "up") e.type = ScriptEvent::Type::TouchUp;
      else return fail("touch down|move|up X Y POINTER");
      int* outs[] = {&e.a, &e.b, &e.c};
      if (!ints(3, 3, outs)) return fail("touch down|move|up X Y POINTER");
    } else if (ev == "key") {
      if (w.size() < 3) return fail("key down|up CODE");
      if (w[2] == "down") e.type = ScriptEvent::Type::KeyDown;
      else if (w[2] == "up") e.type = ScriptEvent::Type::KeyUp;
      else return fail("key down|up CODE");
      int* outs[] = {&e.a};
      if (!ints(3, 1, outs)) return fail("key down|up CODE");
    } else if (ev == "tilt" || ev == "orient") {
      e.type = ev == "tilt" ? ScriptEvent::Type::Tilt : ScriptEvent::Type::Orient;
      // The word count is tested first, since the conversions after it index up to w[4].
      if (w.size() != 5 || !ParseFloat(w[2], &e.x) || !ParseFloat(w[3], &e.y) || !ParseFloat(w[4], &e.z))
        return fail(ev + " X Y Z");
    } else if (ev == "music-end") {
      e.type = ScriptEvent::Type::MusicEnd;
      int* outs[] = {&e.a};
      if (!ints(2, 1, outs)) return fail("music-end SOUND");
    } else {
      static const std::pair<const char*, ScriptEvent::Type> kBare[] = {
          {"pause", ScriptEvent::Type::Pause},     {"resume", ScriptEvent::Type::Resume},
          {"focus", ScriptEvent::Type::Focus},     {"unfocus", ScriptEvent::Type::Unfocus},
          {"context-lost", ScriptEvent::Type::ContextLost},
      };
      bool known = false;
      for (const auto& [name, type] : kBare) {
        if (ev == name) {
          e.type = type;
          known = true;
        }
      }
      if (!known) return fail("unknown event \"" + ev + "\"");
      if (w.size() != 2) return fail(ev + " takes no arguments");
    }
    parsed.push_back(e);
  }
  // The sort must be stable: a touch down and its up may share a frame, and swapping them would
  // change the input.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const ScriptEvent& l, const ScriptEvent& r) { return l.frame < r.frame; });
  *events = std::move(parsed);
  return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
  std::ifstream f(path);
  if (!f) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  // An empty file gives an empty text, which parses to no events and counts as success.
  text << f.rdbuf();
  if (!ParseInputScript(text.str(), events, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace host

// Scripted input for headless runs: one event a line, "<frame> <event> [arguments]".
//   touch down|move|up X Y POINTER    key down|up CODE (Android key code)
//   tilt X Y Z (accelerometer)         orient X Y Z (orientation sensor)
//   pause  resume  focus  unfocus      context-lost (the GL context is re-created)
//   music-end SOUND (the streamed track ends on the host's player)
// Blank lines and text after '#' are ignored. Events of frame N reach the engine just
// before render call N (counted from 0), in the order written.
#pragma once
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
  enum class Type {
    TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Tilt, Orient,
    Pause, Resume, Focus, Unfocus, ContextLost, MusicEnd,
  };
  int frame = 0;
  Type type = Type::Pause;
  int a = 0, b = 0, c = 0;         // touch x, y, pointer; key code; sound id
  float x = 0, y = 0, z = 0;       // sensor values
  int line = 0;
};

// Parses a whole script; events come out sorted by frame, file order kept within a frame.
// On an error *error names the line and nothing is returned.
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);
const char* ScriptEventName(ScriptEvent::Type type);

}  // namespace host

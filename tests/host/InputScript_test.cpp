// The input script of headless runs.
#include <gtest/gtest.h>

#include "InputScript.h"

namespace {

using T = host::ScriptEvent::Type;

// The script is deliberately out of frame order, with comments, indentation and a blank line mixed
// in, so parsing, sorting and line counting are checked together.
TEST(InputScript, EveryEventParsesAndFramesSortStably) {
  const char* text =
      "# start\n"
      "10 touch down 100 200 0\n"
      "  5 key down 4   # back\n"
      "10 touch move 110 -5 1\n"
      "5 key up 4\n"
      "12 tilt 0.5 -1.25 9.81\n"
      "12 orient 1 0 0\n"
      "20 pause\n21 resume\n22 unfocus\n23 focus\n24 context-lost\n25 music-end 3\n"
      "\n"
      "30 touch up 110 210 1\n";
  std::vector<host::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseInputScript(text, &events, &error)) << error;
  // Frame 5's key events come first although frame 10's touch opens the script. Events of one
  // frame keep their script order: down before up at 5, down before move at 10.
  const T expected[] = {T::KeyDown, T::KeyUp, T::TouchDown, T::TouchMove, T::Tilt, T::Orient, T::Pause,
                        T::Resume, T::Unfocus, T::Focus, T::ContextLost, T::MusicEnd, T::TouchUp};
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].type, expected[i]) << i;
  EXPECT_EQ(events[0].frame, 5);
  EXPECT_EQ(events[0].a, 4);
  // A touch keeps X, Y and pointer in a, b and c; a negative coordinate is accepted.
  EXPECT_EQ(events[3].a, 110);
  EXPECT_EQ(events[3].b, -5);
  EXPECT_EQ(events[3].c, 1);
  EXPECT_EQ(events[4].y, -1.25f);
  EXPECT_EQ(events[11].a, 3);
  EXPECT_EQ(events[12].line, 15);
}

TEST(InputScript, ErrorsNameTheLine) {
  const struct {
    const char* text;
    // A fragment the message must contain, not the whole message.
    const char* error;
  } cases[] = {
      {"x pause", "line 1: a frame number"},
      {"-1 pause", "line 1: a frame number"},
      {"\n3", "line 2: an event follows"},
      {"3 jump", "line 1: unknown event \"jump\""},
      {"3 touch down 1 2", "touch down|move|up X Y POINTER"},
      {"3 touch tap 1 2 0", "touch down|move|up"},
      {"3 touch up 1 2 0 9", "touch down|move|up"},
      {"3 key down back", "key down|up CODE"},
      {"3 tilt 1 2", "tilt X Y Z"},
      {"3 tilt 1 2 nan", "tilt X Y Z"},
      {"3 pause now", "pause takes no arguments"},
      {"3 music-end", "music-end SOUND"},
      {"99999999999 pause", "a frame number"},
  };
  for (const auto& c : cases) {
    // One event is placed in the list beforehand, so a parser that cleared or appended before
    // failing would change the size checked below.
    std::vector<host::ScriptEvent> events{host::ScriptEvent{}};
    std::string error;
    EXPECT_FALSE(host::ParseInputScript(c.text, &events, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(events.size(), 1u) << "a failed parse changed the events";
  }
}

}  // namespace

// The braced key/value parser and the notification store.
#include "KeyValueParser.h"

#include <gtest/gtest.h>

#include <string>

#include "TextFacilities.h"

namespace {

struct ParseCase {
  const char* what;
  // Owned here because some inputs are built at run time. The key and value pointers may point
  // into strings of the test, which have to outlive the table.
  std::string text;
  int result;
  int count;
  const char* key;    // looked up when set
  const char* value;  // its value, or null for none
};

// The table pins the limits from both sides: 15 bytes for a key, 127 for a value, 32 pairs and 8
// levels of braces. Going one beyond fails the whole parse with a count of 0, and pairs read
// before the failure are not kept.
TEST(KeyValueParser, TableOfInputs) {
  const std::string longKey(16, 'k'), key15(15, 'k');
  const std::string longValue(128, 'v'), value127(127, 'v');
  std::string many = "{", tooMany = "{";
  for (int i = 0; i < 32; ++i) many += (i ? "," : "") + std::string("k") + std::to_string(i) + ":" + std::to_string(i);
  // Taken from many before its closing brace is added, so that a 33rd pair can still follow.
  tooMany = many + ",k32:32}";
  many += "}";
  std::string deep, tooDeep;
  for (int i = 0; i < 7; ++i) deep += "a" + std::to_string(i) + ":{";
  // The outer brace and the seven nested ones make 8 levels, and x sits in the innermost.
  deep = "{" + deep + "x:1" + std::string(8, '}');
  tooDeep = "{" + std::string("a:{b:{c:{d:{e:{f:{g:{h:{x:1}}}}}}}}") + "}";
  const ParseCase cases[] = {
      {"colon and equals", "{a: 1, b=2}", 1, 2, "b", "2"},
      {"quoted key and value", "{\"name\": \"Kal Vero\"}", 1, 1, "name", "Kal Vero"},
      {"bare value keeps inner blanks, not trailing ones", "{msg: hello world  , n:3}", 1, 2, "msg", "hello world"},
      {"escapes", R"({t: "a\"b\\c\td"})", 1, 1, "t", "a\"b\\c\td"},
      {"unknown escape kept", R"({t: "a\nb"})", 1, 1, "t", "a\\nb"},
      {"nested pairs join the table", "{outer: {x: 1, y: \"2\"}, z: 3}", 1, 3, "y", "2"},
      {"the nested list's own key is no pair", "{outer: {x: 1}}", 1, 1, "outer", nullptr},
      {"blanks everywhere", " \n{ \t a \n : \t 1 \n } \n", 1, 1, "a", "1"},
      {"empty list", "{}", 1, 0, "a", nullptr},
      {"first pair wins", "{a:1,a:2}", 1, 2, "a", "1"},
      {"empty bare value", "{a:,b:2}", 1, 2, "a", ""},
      {"missing key", "{:1}", 0, 0, "a", nullptr},
      {"missing separator", "{a 1}", 0, 0, "a", nullptr},
      {"no closing brace", "{a:1", 0, 0, "a", nullptr},
      {"unterminated quote", "{a:\"x}", 0, 0, "a", nullptr},
      {"trailing text", "{a:1} b", 0, 0, "a", nullptr},
      {"not a list", "a:1", 0, 0, "a", nullptr},
      {"dangling comma", "{a:1,}", 0, 0, "a", nullptr},
      {"key of 15 bytes", "{" + key15 + ":1}", 1, 1, key15.c_str(), "1"},
      {"key of 16 bytes", "{" + longKey + ":1}", 0, 0, "a", nullptr},
      {"value of 127 bytes", "{a:" + value127 + "}", 1, 1, "a", value127.c_str()},
      {"value of 128 bytes", "{a:\"" + longValue + "\"}", 0, 0, "a", nullptr},
      {"32 pairs", many, 1, 32, "k31", "31"},
      {"33 pairs", tooMany, 0, 0, "k0", nullptr},
      {"8 levels", deep, 1, 1, "x", "1"},
      {"9 levels", tooDeep, 0, 0, "x", nullptr},
  };
  for (const ParseCase& c : cases) {
    // Filling the table first shows that the next parse drops the old pairs even when it fails.
    ASSERT_EQ(JSon_Parse("{leftover: 1}"), 1);
    EXPECT_EQ(JSon_Parse(c.text.c_str()), c.result) << c.what;
    EXPECT_EQ(Json_GetCount(), c.count) << c.what;
    const char* got = JSon_Get(c.key);
    if (c.value)
      EXPECT_STREQ(got, c.value) << c.what;
    else
      EXPECT_EQ(got, nullptr) << c.what;
    EXPECT_EQ(JSon_Get("leftover"), nullptr) << "each parse starts a new table: " << c.what;
  }
  EXPECT_EQ(JSon_Parse(nullptr), 0);
  EXPECT_EQ(JSon_Get(nullptr), nullptr);
}

TEST(PushStore, TruncatesTerminatesAndResets) {
  // The store is shared by the whole program, so the test begins and ends by emptying it.
  push_reset();
  EXPECT_FALSE(push_received());
  // Of 300 and 100 characters, 255 and 63 are kept, each followed by a terminator. A null text is
  // stored as an empty one.
  push_setParams(std::string(300, 't').c_str(), std::string(100, 'i').c_str());
  EXPECT_TRUE(push_received());
  EXPECT_EQ(std::string(push_getText()), std::string(255, 't'));
  EXPECT_EQ(std::string(push_getIP()), std::string(63, 'i'));
  push_setParams(nullptr, "10.0.0.1");
  EXPECT_STREQ(push_getText(), "");
  EXPECT_TRUE(push_received()) << "either text counts";
  push_reset();
  EXPECT_FALSE(push_received());
  EXPECT_STREQ(push_getIP(), "");
}

TEST(IsCharacterSupported, OverTheFirst300Codes) {
  int supported = 0;
  for (int code = 0; code <= 300; ++code) supported += IsCharacterSupported(code);
  // Ten digits, 26 capitals, 26 small letters and six others: blank, full stop, at sign, hyphen,
  // underscore and apostrophe. That makes 68.
  EXPECT_EQ(supported, 10 + 26 + 26 + 6);
  for (int code : std::initializer_list<int>{' ', '0', '9', 'A', 'Z', 'a', 'z', '.', '@', '-', '_', '\''}) EXPECT_TRUE(IsCharacterSupported(code)) << code;
  // Includes the neighbours of the accepted ranges, such as '/' and ':' around the digits. 256 +
  // 'A' would pass if the code were cut down to one byte.
  for (int code : std::initializer_list<int>{-1, 0, '/', ':', '[', '`', '{', ',', '!', 0xE9, 0xFF, 256 + 'A'}) EXPECT_FALSE(IsCharacterSupported(code)) << code;
}

}  // namespace

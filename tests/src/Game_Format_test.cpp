// Numbers, money, times, speeds, dates and names as the player sees them, over the eight
// languages' rules.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "support/EngineGlobals.h"

namespace {

// Keeps the low byte of each 16-bit character up to the terminating zero, which is enough for the
// ASCII texts expected here. A std::string result makes EXPECT_EQ compare contents, not pointers.
std::string Narrow(const unsigned short* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);
  return out;
}

// A bare Game with a string manager, without a GL context. Two languages matter: numbers and money
// follow the string manager's, set through Language(), while dates follow the profile's.
class Formatting : public ::testing::Test {
 protected:
  void SetUp() override {
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    game->m_stringManager = new StringManager;
    // The settings are a singleton that outlives the test, so what the tests change is saved here
    // and put back in TearDown.
    savedLanguage = CSingleton<CGameSettings>::GetInstance()->m_language;
    savedUnit = CSingleton<CGameSettings>::GetInstance()->m_speedUnit;
  }
  void TearDown() override {
    CSingleton<CGameSettings>::GetInstance()->m_language = savedLanguage;
    CSingleton<CGameSettings>::GetInstance()->m_speedUnit = savedUnit;
    delete game;
  }
  void Language(int l) { game->m_stringManager->m_language = l; }
  std::string Money(int amount) {
    unsigned short out[Game::kMaxMoneyChars];
    game->FormatMoney(amount, out, false);
    return Narrow(out);
  }
  std::string Time(unsigned ms, bool fake) {
    unsigned short out[Game::kMaxTimeChars];
    game->FormatPrecisionTime(ms, out, fake ? 1 : 0);
    return Narrow(out);
  }

  kvtest::EngineGlobals globals;
  Game* game = nullptr;
  int savedLanguage = -1;
  int savedUnit = 1;
};

TEST_F(Formatting, MoneyFollowsEachLanguagesGroupingAndSign) {
  struct Case {
    int language;
    int amount;
    const char* text;
  };
  // The pairs at 9999 and 10000 show that language 1 starts grouping at five digits, while
  // languages 0 and 5 already group 1000. INT_MIN is listed because its magnitude, 2,147,483,648,
  // does not fit in an int, so a plain negation would overflow.
  const Case cases[] = {
      {0, 1234567, "$1,234,567"}, {2, 1234567, "1.234.567 $"}, {4, 1234567, "1 234 567 $"},
      {6, 1234567, "$1.234.567"}, {1, 9999, "9999 $"},         {1, 10000, "10 000 $"},
      {0, -5, "-$5"},             {3, 0, "$0"},                {5, 1000, "$1,000"},
      {7, 9999, "9999 $"},        {7, -12345, "-12 345 $"},    {3, 999, "$999"},
      {0, 100, "$100"},           {0, 1000, "$1,000"},         {0, INT_MIN, "-$2,147,483,648"},
      {0, INT_MAX, "$2,147,483,647"},
  };
  for (const Case& c : cases) {
    Language(c.language);
    EXPECT_EQ(Money(c.amount), c.text) << "language " << c.language << ", " << c.amount;
  }
}

TEST_F(Formatting, NumbersGroupWithTheirOwnSeparatorAndKeepTheMostNegativeInt) {
  // Language 6 separates plain numbers with spaces although its money uses dots, so the two tables
  // cannot be merged.
  Language(6);
  EXPECT_STREQ(game->FormatNumber(1234567), "1 234 567");
  Language(0);
  EXPECT_STREQ(game->FormatNumber(-1500), "-1,500");
  EXPECT_STREQ(game->FormatNumber(0), "0");
  EXPECT_STREQ(game->FormatNumber(INT_MIN), "-2,147,483,648");
  Language(1);
  EXPECT_STREQ(game->FormatNumber(-9999), "-9999");
  EXPECT_STREQ(game->FormatNumber(123456), "123 456");
  // One buffer, overwritten by the next call.
  const char* first = game->FormatNumber(1);
  EXPECT_EQ(first, game->FormatNumber(2));
}

TEST_F(Formatting, OutputsStopAtTheirCapacity) {
  unsigned short small[5];
  // The 0xAAAA filling shows writes past the stated capacity. Capacity counts the terminator: 4
  // leaves room for "$1,", and 3 for "01".
  for (unsigned short& u : small) u = 0xAAAA;
  game->FormatMoney(1234567, small, 4, false);
  EXPECT_EQ(Narrow(small), "$1,");
  EXPECT_EQ(small[4], 0xAAAA);
  game->FormatPrecisionTime(83040u, small, 3, 1);
  EXPECT_EQ(Narrow(small), "01");
  EXPECT_EQ(small[4], 0xAAAA);
  unsigned short date[6];
  date[5] = 0xAAAA;
  // Capacity 5 gives four characters and a terminator at index 4, so index 5 must stay as it was.
  // The return value is 676 even when the text is cut.
  EXPECT_EQ(game->FormatDate(1, 2, 2024, date, 5), 676);
  EXPECT_EQ(strlen(date), 4);
  EXPECT_EQ(date[5], 0xAAAA);
}

TEST_F(Formatting, RaceTimesWithAndWithoutTheFakeDigit) {
  // 83040 ms is 1 min 23 s and 40 ms. The flag changes just the last digit, from 040 to 047.
  EXPECT_EQ(Time(83040, true), "01:23.047");
  EXPECT_EQ(Time(83040, false), "01:23.040");
  EXPECT_EQ(Time(12340, true), "00:12.349");
  EXPECT_EQ(Time(9, true), "00:00.009");
  EXPECT_EQ(Time(10, true), "00:00.010");  // the digit below the leading 1 is 0
  // Minutes do not roll over into hours in this format, so a full hour reads 60:00.
  EXPECT_EQ(Time(3600000, false), "60:00.000");
  unsigned short out[Game::kMaxTimeChars];
  game->FormatPrecisionTimeNotFake(83040, out, 1);
  EXPECT_EQ(Narrow(out), "01:23.040");
  char text[16];
  // The char version gives hundredths and cuts instead of rounding: 47 ms becomes .04, not .05.
  game->FormatPrecisionTime(83047u, text);
  EXPECT_STREQ(text, "01:23.04");
  // 3723 seconds are 3600 + 120 + 3, hence 01:02:03.
  game->FormatTime(3723000u, text);
  EXPECT_STREQ(text, "01:02:03");
}

TEST_F(Formatting, SpeedsInTheProfilesUnit) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  profile->m_speedUnit = 1;
  EXPECT_EQ(game->GetSpeedValue(407), 250);
  // The index runs opposite to the setting: unit 1 gives 0 and unit 0 gives 1. Only unit 1
  // converts the speed, 407 to 250.
  EXPECT_EQ(game->GetSpeedMetricsIndex(), 0);
  profile->m_speedUnit = 0;
  EXPECT_EQ(game->GetSpeedValue(407), 407);
  EXPECT_EQ(game->GetSpeedMetricsIndex(), 1);
}

TEST_F(Formatting, DatesOrderAndSeparatorByTheProfilesLanguage) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  unsigned short out[Game::kMaxDateChars];
  // Language 3 keeps the order of the arguments, language 0 swaps the first two, and language 5
  // puts the year first and the first argument last.
  const std::pair<int, const char*> three[] = {{0, "02/01/2024"}, {2, "01.02.2024"}, {5, "2024.02.01"}, {3, "01/02/2024"}};
  for (auto [language, text] : three) {
    profile->m_language = language;
    EXPECT_EQ(game->FormatDate(1, 2, 2024, out), 676);
    EXPECT_EQ(Narrow(out), text) << language;
  }
  // Here four single digits are joined into two pairs, 12 and 34. Languages 0 and 5 put the second
  // pair in front.
  const std::pair<int, const char*> four[] = {{0, "34/12"}, {2, "12.34"}, {5, "34.12"}};
  for (auto [language, text] : four) {
    profile->m_language = language;
    game->FormatDate(1, 2, 3, 4, out);
    EXPECT_EQ(Narrow(out), text) << language;
  }
}

TEST_F(Formatting, LanguageFiveFontsAndThePhoneLanguage) {
  Language(5);
  // Pairs of font asked for and font given in language 5. Fonts 47, 49 and 60 have no replacement
  // and come back unchanged.
  const std::pair<int, int> fonts[] = {{13, 41}, {63, 41}, {65, 41}, {66, 39}, {69, 39}, {47, 47},
                                       {49, 49}, {60, 60}, {70, 40}, {67, 40}, {62, 40}};
  for (auto [in, out] : fonts) EXPECT_EQ(game->GetLanguageFontIndex(in), out) << in;
  Language(2);
  for (auto [in, out] : fonts) EXPECT_EQ(game->GetLanguageFontIndex(in), in);
  // This reads the game's own m_language, not the string manager's. 0 and 5 pass through; 6 and
  // above or a negative value answer -1.
  for (auto [reported, answer] : {std::pair{0, 0}, {5, 5}, {-1, -1}, {6, -1}, {9, -1}, {-7, -1}}) {
    game->m_language = reported;
    EXPECT_EQ(game->GetPhoneLanguage(), answer) << reported;
  }
}

TEST_F(Formatting, WideningStopsAtTheCapacity) {
  unsigned short out[4];
  // No size is passed, so the capacity comes from the array's type: 4 leaves three characters and
  // the terminator.
  EXPECT_EQ(game->ConvertToShortString("abcdef", out), out);
  EXPECT_EQ(Narrow(out), "abc");
  // Where char is signed this byte is negative, and widening it directly would give 0xFFE9.
  game->ConvertToShortString("\xe9", out);
  EXPECT_EQ(out[0], 0xE9);
  EXPECT_EQ(out[1], 0);
}

TEST(FormattingSmall, DeviceNamesAndTrails) {
  kvtest::EngineGlobals globals;
  // The cut-off "iPhone1," and the empty name show that a partial match falls back to type 0.
  const std::pair<const char*, int> names[] = {{"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPod1,1", 4},
                                               {"iPod2,1", 5},   {"Droid", 0},     {"iPhone1,", 0},  {"", 0}};
  for (auto [name, type] : names) {
    Game g(const_cast<char*>(name), 854, 480, 0, 0);
    EXPECT_EQ(g.m_deviceType, type) << name;
  }
  CTrailManager trails[1];
  g_pTrailManager = trails;
  EXPECT_EQ(libTrails(0), trails);
  EXPECT_EQ(libTrails(1), nullptr);
  EXPECT_EQ(libTrails(-1), nullptr);
  // The array lives on the stack, so the global must let go of it before the test returns.
  g_pTrailManager = nullptr;
}

}  // namespace

/*
 * Checks that a failed GAME_ASSERT logs one line under the tag ASSERT and lets execution carry on,
 * while a true condition logs nothing.
 */
#include "Assert.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

TEST(Assert, LogsSourcePathFunctionAndLineAndGoesOn) {
  kvtest::LogCapture log;
  int after = 0;
  GAME_ASSERT(1 == 2);
  after = 1;
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].tag, "ASSERT");
  EXPECT_EQ(log.Lines()[0].text.rfind("tests/src/Assert_test: TestBody: ", 0), 0u) << log.Lines()[0].text;
  EXPECT_EQ(after, 1);
  GAME_ASSERT(true);
  EXPECT_EQ(log.Lines().size(), 1u);
}

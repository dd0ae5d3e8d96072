#include "GameStates/tarray.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

TEST(TIArray, AppendGrowsByHalfPlusOneKeepingOrder) {
  TIArray<int> a;
  std::vector<int> capacities;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(a.Append(i * 10));
    capacities.push_back(a.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 7, 7, 7}));
  ASSERT_EQ(a.Count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], i * 10);

  // A reserved array takes its appends without growing.
  TIArray<int> r;
  ASSERT_TRUE(r.Reserve(5));
  for (int i = 0; i < 5; ++i) r.Append(i);
  EXPECT_EQ(r.Capacity(), 5);
  r.Append(5);
  EXPECT_EQ(r.Capacity(), 8);  // 5 + 2 + 1
}

TEST(TIArray, RemoveAtClosesTheGapInOrder) {
  TIArray<int> a;
  for (int v : {1, 2, 3, 4}) a.Append(v);
  EXPECT_TRUE(a.RemoveAt(1));
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 3);
  EXPECT_EQ(a[2], 4);
  EXPECT_FALSE(a.RemoveAt(3));
  EXPECT_FALSE(a.RemoveAt(-1));
  EXPECT_EQ(a.Count(), 3);
}

TEST(TIArray, BadIndexLogsAndTouchesNothingOutsideTheArray) {
  kvtest::LogCapture log;
  TIArray<int*> a;
  a.Reserve(4);  // slots beyond the count exist but are not elements
  int x = 0;
  a.Append(&x);
  for (int bad : {1, 3, 4, -1, 1000000}) {
    int*& slot = a[bad];
    EXPECT_EQ(slot, nullptr) << bad;
    slot = &x;  // writing through the answer must not reach the array
  }
  EXPECT_EQ(log.Count("ASSERT", "src/GameStates/tarray: operator[]: 106"), 5);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(a[0], &x);
  EXPECT_EQ(a.Data()[1], nullptr);
  // The next bad read is the default element again, not the value written before.
  EXPECT_EQ(a[2], nullptr);

  const TIArray<int*>& c = a;
  EXPECT_EQ(c[7], nullptr);
  TIArray<int*> empty;
  EXPECT_EQ(empty[0], nullptr);
}

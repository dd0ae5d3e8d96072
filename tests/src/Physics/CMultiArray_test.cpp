// Two arrays seen as one list: the walk from a place on, across the join, and the last
// place of an element.
#include <gtest/gtest.h>

#include <vector>

#include "Physics/CMultiArray.h"

namespace {

TEST(CMultiArray, WalkFromAPlaceCrossesIntoTheSecondArray) {
  int first[3] = {10, 11, 12}, second[2] = {20, 21};
  CMultiArray<int> list(first, 3, second, 2);
  const struct {
    int from;
    std::vector<int> seen;
  } cases[] = {{0, {10, 11, 12, 20, 21}}, {-2, {10, 11, 12, 20, 21}}, {2, {12, 20, 21}},
               {3, {20, 21}},             {4, {21}},                   {5, {}},
               {9, {}}};
  for (const auto& c : cases) {
    std::vector<int> seen;
    list.ForEachFrom(c.from, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, c.seen) << c.from;
  }
  // An empty first array: the walk starts in the second.
  CMultiArray<int> police(nullptr, 0, second, 2);
  std::vector<int> seen;
  police.ForEachFrom(1, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, std::vector<int>{21});
}

TEST(CMultiArray, LastPlaceOfAnElement) {
  int first[3] = {7, 8, 7}, second[3] = {9, 8, 5};
  const CMultiArray<int> list(first, 3, second, 3);
  const struct {
    int value, last, firstPlace;
  } cases[] = {{7, 2, 0}, {8, 4, 1}, {9, 3, 3}, {5, 5, 5}, {6, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(list.LastIndexOf(c.value), c.last) << c.value;
    EXPECT_EQ(list.IndexOf(c.value), c.firstPlace) << c.value;
  }
}

}  // namespace

/*
 * Packs two items with WriteIndexedSubFile and checks the index, ids and data, with and without a
 * closing entry.
 */
#include "content/IndexedSubFile.h"

#include <gtest/gtest.h>

TEST(IndexedSubFile, LayoutWithAndWithoutClosingEntry) {
  std::vector<content::IndexedItem> items = {{7, {1, 2, 3}}, {9, {4}}};
  auto plain = content::WriteIndexedSubFile(items);
  ASSERT_EQ(plain.size(), 2u + 6 * 2 + 4);
  EXPECT_EQ(plain[0], 2);
  EXPECT_EQ(plain[2 + 6], 3);   // offset of item 1
  EXPECT_EQ(plain[2 + 4], 7);   // id of item 0
  // Data starts at 14, after the index; item 0 fills three bytes.
  EXPECT_EQ(plain[2 + 12 + 3], 4);
  auto closed = content::WriteIndexedSubFile(items, true);
  ASSERT_EQ(closed.size(), 2u + 6 * 3 + 4);
  EXPECT_EQ(closed[0], 3);
  EXPECT_EQ(closed[2 + 12], 4);  // closing offset = total item bytes
}

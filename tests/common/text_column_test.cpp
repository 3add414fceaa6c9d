#include "common/text_column.h"

#include <gtest/gtest.h>

namespace {

// Texts come back as they went in, whatever their lengths, through a cut, a growth
// with empty texts and a swap.
TEST(TextColumn, KeepsEachTextWhole) {
  TextColumn column{"2025-01-14T09:30:15.123Z", "", "t2", std::string_view("a\0b", 3)};
  ASSERT_EQ(column.size(), 4u);
  EXPECT_EQ(column[0], "2025-01-14T09:30:15.123Z");
  EXPECT_EQ(column[1], "");
  EXPECT_EQ(column[3], std::string_view("a\0b", 3));

  column.resize(3);
  column.push_back("t3");
  EXPECT_EQ(column, (TextColumn{"2025-01-14T09:30:15.123Z", "", "t2", "t3"}));
  column.resize(1);
  column.resize(3);
  EXPECT_EQ(column, (TextColumn{"2025-01-14T09:30:15.123Z", "", ""}));

  TextColumn other{"x"};
  other.swap(column);
  EXPECT_EQ(column, TextColumn{"x"});
  EXPECT_EQ(other.size(), 3u);
  column.resize(0);
  EXPECT_TRUE(column.empty());
}

}  // namespace

/*
 * Checks how format_numbers lays out numbers, as text and as named groups: one group "all" in
 * plain form, or the classes bao, zu3 and zu6.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

using engine::format_numbers;
using engine::json;
using Strings = std::vector<std::string>;

// Group mode sorts the digits inside each number, then drops repeats and sorts the list, so 321,
// 123 and 213 become one 123. Other modes leave the list as it is, repeats included. A width of 0
// gives one number per line.
TEST(format_test, plain_layout) {
  struct Case {
    Strings nums;
    const char* mode;
    long long per_line;
    std::string text;
    json all;
  };
  // clang-format off
  const Case cases[] = {
      {{}, "direct", 20, "", json::array()},
      {{"001", "002", "003"}, "direct", 2, "001 002\n003", {"001", "002", "003"}},
      {{"001", "002"}, "direct", 0, "001\n002", {"001", "002"}},
      {{"321", "123", "213", "111"}, "group", 20, "111 123", {"111", "123"}},
      {{"001", "010", "100"}, "group", 20, "001", {"001"}},
      {{"123", "123"}, "anything", 20, "123 123", {"123", "123"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto out = format_numbers(c.nums, c.mode, c.per_line, false);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(engine::to_json(out.groups), json({{"all", c.all}}));
  }
}

TEST(format_test, lines_of_per_line) {
  const Strings nums(engine::all_numbers().begin(), engine::all_numbers().begin() + 45);
  const auto text = format_numbers(nums, "direct", 20, false).text;
  EXPECT_EQ(text.substr(0, 8), "000 001 ");
  // 45 numbers make lines of 20, 20 and 5, with no break after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "040 041 042 043 044");
}

TEST(format_test, classified) {
  EXPECT_EQ(format_numbers({}, "direct", 20, true).text, "【豹子】0\n\n【组三】0\n\n【组六】0");
  const auto out = format_numbers({"000", "001", "012", "013"}, "direct", 2, true);
  EXPECT_EQ(out.text, "【豹子】1\n000\n\n【组三】1\n001\n\n【组六】2\n012 013");
  EXPECT_EQ(engine::to_json(out.groups).dump(),
            R"({"bao":["000"],"zu3":["001"],"zu6":["012","013"]})");
  const auto direct = format_numbers({"001", "010", "100"}, "direct", 20, true);
  // Direct mode keeps all three orderings of 001 in zu3.
  EXPECT_EQ(direct.groups[1].second.size(), 3u);
  EXPECT_EQ(format_numbers({"001", "010", "100"}, "group", 20, true).text,
            "【豹子】0\n\n【组三】1\n001\n\n【组六】0");
}

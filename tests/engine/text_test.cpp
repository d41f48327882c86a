#include "engine/text.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

// Full-width digits as typed by Chinese input methods.
#define FW1 "\xEF\xBC\x91"
#define FW2 "\xEF\xBC\x92"
#define FW3 "\xEF\xBC\x93"

TEST(text_test, digits_of) {
  const std::pair<const char*, const char*> cases[] = {
      {"1a2 2", "122"}, {"1-2-3", "123"}, {"", ""}, {"abc", ""},
      {FW1 "x" FW2, "12"}, {"\xE4\xB8\x80" "7", "7"},  // 一 is no digit
      {"\xEF\xBC", ""},  // truncated UTF-8
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(engine::digits_of(text), digits) << text;
}

TEST(text_test, tokens3) {
  const std::pair<const char*, Strings> cases[] = {
      {"1234567", {"123", "456"}},
      {"001002,003", {"001", "002", "003"}},
      {"12 345", {"345"}},
      {"000 000", {"000", "000"}},
      {"12", {}},
      {"", {}},
      {FW1 FW2 FW3 "\xE3\x80\x80" "45\xE4\xB8\x80" "6", {"123"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(engine::tokens3(text), tokens) << text;
}

TEST(text_test, parse_pool) {
  EXPECT_EQ(engine::parse_pool("123", true).count(), 6u);
  EXPECT_EQ(engine::parse_pool("123", false).count(), 1u);
  EXPECT_TRUE(engine::parse_pool("123", false).test(123));
  EXPECT_EQ(engine::parse_pool("12", true).count(), 0u);
  EXPECT_EQ(engine::parse_pool("12", false).count(), 0u);
  const auto group = engine::parse_pool("112 121", true);
  EXPECT_EQ(group.count(), 3u);
  EXPECT_TRUE(group.test(211));
  EXPECT_EQ(engine::parse_pool("1234567 " FW1 "00", false).count(), 3u);
}

TEST(text_test, pair_count) {
  struct Case {
    const char* num;
    const char* text;
    bool collapse;
    int count;
  };
  const Case cases[] = {
      {"123", "12 23", false, 2}, {"123", "123", false, 2}, {"123", "1 2", false, 0},
      {"132", "21", false, 1},    {"112", "11 12", false, 3}, {"112", "11 12", true, 2},
      {"111", "11", false, 3},    {"111", "11", true, 1},     {"112", "12", false, 2},
      {"112", "12", true, 1},     {"123", FW1 FW2, false, 1}, {"123", "1\xE4\xB8\x80" "2", false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::pair_count(c.num, c.text, c.collapse), c.count) << c.num << " " << c.text;
}

TEST(text_test, dan_count) {
  struct Case {
    const char* num;
    const char* digits;
    bool collapse;
    int count;
  };
  const Case cases[] = {
      {"112", "12", false, 3}, {"112", "12", true, 2}, {"112", "1", false, 2},
      {"112", "1", true, 1},   {"555", "5", false, 3}, {"555", "5", true, 1},
      {"123", "11", false, 1}, {"123", "", false, 0},  {"123", FW3, false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::dan_count(c.num, c.digits, c.collapse), c.count) << c.num << " " << c.digits;
}

TEST(text_test, pos2_pairs) {
  const std::pair<const char*, Strings> cases[] = {
      {"12 34,12", {"12", "34"}}, {"1*2", {"12"}}, {"*12", {"12"}}, {"12*", {"12"}},
      {"123", {}},                {"1**", {}},     {"*1", {}},      {"1", {}},
      {"12*3", {}},               {FW1 FW2, {"12"}}, {"21 12", {"21", "12"}},
  };
  for (const auto& [text, pairs] : cases) EXPECT_EQ(engine::pos2_pairs(text), pairs) << text;
}

TEST(text_test, pos2_hit) {
  EXPECT_TRUE(engine::pos2_hit("152", {"12"}, "hu", false));
  EXPECT_FALSE(engine::pos2_hit("251", {"12"}, "hu", false));
  EXPECT_TRUE(engine::pos2_hit("251", {"12"}, "hu", true));
  EXPECT_TRUE(engine::pos2_hit("512", {"12"}, "tu", false));
  EXPECT_TRUE(engine::pos2_hit("125", {"12"}, "ht", false));
  EXPECT_TRUE(engine::pos2_hit("125", {"12"}, "other", false));
  EXPECT_FALSE(engine::pos2_hit("125", {}, "ht", true));
}

TEST(text_test, parse_whole) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"5", 5},
      {" -12 ", -12},
      {"+7", 7},
      {FW1 FW2, 12},
      {"\xE3\x80\x80" "3", 3},
      {"9223372036854775807", 9223372036854775807LL},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"1.5", std::nullopt},
      {"1_000", std::nullopt},
      {"- 1", std::nullopt},
      {"abc", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(engine::parse_whole(text), value) << text;
}

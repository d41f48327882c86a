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

TEST(text_test, pos2_pairs) {
  const std::pair<const char*, Strings> cases[] = {
      {"12 34,12", {"12", "34"}}, {"1*2", {"12"}}, {"*12", {"12"}}, {"12*", {"12"}},
      {"123", {}},                {"1**", {}},     {"*1", {}},      {"1", {}},
      {"12*3", {}},               {FW1 FW2, {"12"}}, {"21 12", {"21", "12"}},
  };
  for (const auto& [text, pairs] : cases) EXPECT_EQ(engine::pos2_pairs(text), pairs) << text;
}

TEST(text_test, adjacent_pairs) {
  const auto pairs = engine::adjacent_pairs("12 3" FW1 FW2 "\xE4\xB8\x80" "45");
  for (std::size_t xy : {12u, 21u, 31u, 13u, 12u, 45u, 54u}) EXPECT_TRUE(pairs[xy]) << xy;
  EXPECT_EQ(pairs.count(), 6u);
  EXPECT_TRUE(engine::adjacent_pairs("1 2").none());
  EXPECT_EQ(engine::adjacent_pairs("111").count(), 1u);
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

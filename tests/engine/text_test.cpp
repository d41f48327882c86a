/*
 * Checks how free text becomes digits, three-digit numbers, digit pairs, whole numbers and clean
 * UTF-8. The tests are mostly tables of input and expected result, rich in full-width digits,
 * stray characters and cut-off byte sequences. Where the engine offers both a list and a set form
 * of a reader, both are checked against the same expectation. Two tests tie reading to writing:
 * headings that the program itself prints above classified numbers must not come back as numbers.
 */
#include "engine/text.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "digit_pairs.h"
#include "engine/format.h"
#include "engine/number_list.h"
#include "engine/rules.h"

using Strings = std::vector<std::string>;

// Full-width digits as typed by Chinese input methods.
#define FW1 "\xEF\xBC\x91"
// These are macros so that they join neighbouring string literals at compile time, as in "1" FW2
// "*".
#define FW2 "\xEF\xBC\x92"
#define FW3 "\xEF\xBC\x93"

// Literals such as "\xE4\xB8\x80" "7" are split on purpose: a hex escape takes every hex digit
// that follows, so joined up, \x80 would swallow the 7.
TEST(text_test, digits_of) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"1a2 2", "122"},
      {"1-2-3", "123"},
      {"", ""},
      {"abc", ""},
      {FW1 "x" FW2, "12"},
      {"\xE4\xB8\x80"
       "7",
       "7"},             // 一 is no digit
      {"\xEF\xBC", ""},  // truncated UTF-8
  };
  // clang-format on
  for (const auto& [text, digits] : cases) {
    EXPECT_EQ(engine::digits_of(text), digits) << text;
    engine::DigitSet set;
    // Builds the expected set from the expected digits, so a repeated digit, as in "122", sets its
    // bit once.
    for (const char ch : std::string_view(digits)) set.set(static_cast<std::size_t>(ch - '0'));
    EXPECT_EQ(engine::digit_set(text), set) << text;
  }
}

// A run of digits is cut into threes from its start and the rest is dropped: 1234567 gives 123 and
// 456. Any other character ends the run, so 45一6 does not join into 456. Order and duplicates are
// kept.
TEST(text_test, tokens3) {
  // clang-format off
  const std::pair<const char*, Strings> cases[] = {
      {"1234567", {"123", "456"}},
      {"001002,003", {"001", "002", "003"}},
      {"12 345", {"345"}},
      {"000 000", {"000", "000"}},
      {"12", {}},
      {"", {}},
      {FW1 FW2 FW3 "\xE3\x80\x80"
                   "45\xE4\xB8\x80"
                   "6",
       {"123"}},
  };
  // clang-format on
  for (const auto& [text, tokens] : cases) EXPECT_EQ(engine::tokens3(text), tokens) << text;
}

// The second argument adds all orderings: 123 becomes six numbers, while 112 and 121 together give
// only 112, 121 and 211.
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

// A token counts when it holds exactly two digits and at most one asterisk, wherever the asterisk
// stands. Duplicates are dropped and first appearance sets the order, but 21 and 12 remain
// different pairs.
TEST(text_test, pos2_pairs) {
  // clang-format off
  const std::pair<const char*, Strings> cases[] = {
      {"12 34,12", {"12", "34"}},
      {"1*2", {"12"}},
      {"*12", {"12"}},
      {"12*", {"12"}},
      {"123", {}},
      {"1**", {}},
      {"*1", {}},
      {"1", {}},
      {"12*3", {}},
      {FW1 FW2, {"12"}},
      {"21 12", {"21", "12"}},
      {"1" FW2 "*", {"12"}},
      {"*" FW1 "2 99", {"12", "99"}},
  };
  // clang-format on
  for (const auto& [text, pairs] : cases) {
    EXPECT_EQ(engine::pos2_pairs(text), pairs) << text;
    std::bitset<100> set;
    // Pair xy is bit 10x + y; stoi reads base ten, so a leading zero would do no harm.
    for (const std::string& pair : pairs) set.set(static_cast<std::size_t>(std::stoi(pair)));
    EXPECT_EQ(engine::pos2_pair_set(text), set) << text;
  }
}

TEST(text_test, adjacent_pairs) {
  // The runs are 12, 312 and 45. Neighbours count in both directions, which gives 12, 21, 31, 13,
  // 45 and 54; 2 and 3 are parted by the space and form no pair.
  const auto pairs = engine::adjacent_pairs("12 3" FW1 FW2
                                            "\xE4\xB8\x80"
                                            "45");
  for (std::size_t xy : {12u, 21u, 31u, 13u, 12u, 45u, 54u}) EXPECT_TRUE(pairs[xy]) << xy;
  EXPECT_EQ(pairs.count(), 6u);
  EXPECT_TRUE(engine::adjacent_pairs("1 2").none());
  EXPECT_EQ(engine::adjacent_pairs("111").count(), 1u);
}

// Blanks around the number, full-width ones included, are accepted, but not between sign and
// digits. One past the largest long long yields no value instead of wrapping. The smallest value
// comes from numeric_limits because its digits without the minus sign do not fit a long long
// literal.
TEST(text_test, parse_whole) {
  // clang-format off
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"5", 5},
      {" -12 ", -12},
      {"+7", 7},
      {FW1 FW2, 12},
      {"\xE3\x80\x80"
       "3",
       3},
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
  // clang-format on
  for (const auto& [text, value] : cases) EXPECT_EQ(engine::parse_whole(text), value) << text;
}

// A copied classified result: the program's own headings are no numbers of a
// list; anything that is not exactly such a heading reads as before.
TEST(text_test, number_lists_skip_headings) {
  // clang-format off
  const std::pair<const char*, Strings> cases[] = {
      {"【组六】144\n123 456\n\n【组三】3\n【豹子】0", {"123", "456"}},
      {"【组六】144\r\n789\r【组三】270", {"789"}},
      {" 【组六】144", {"144"}},
      {"【组六】144 ", {"144"}},
      {"x【组六】144", {"144"}},
      {"【组七】144", {"144"}},
      {"【组六】" FW1 "44", {"144"}},
      {"【组六】1440", {}},
      {"[组六]144", {"144"}},
      {"【组六】", {}},
  };
  // clang-format on
  for (const auto& [text, tokens] : cases) {
    // A heading must fill its line exactly, with \r, \n or \r\n ending the line. An extra space,
    // an unknown class name, ASCII brackets or full-width digits make it ordinary text, and its
    // 144 is read as a number. The count may have any length: 1440 still belongs to a heading, or
    // 144 would appear here.
    EXPECT_EQ(engine::tokens3(text), tokens) << text;
    // The pool is a set, so its size is compared with the distinct tokens.
    EXPECT_EQ(engine::parse_pool(text, false).count(),
              std::set<std::string>(tokens.begin(), tokens.end()).size())
        << text;
  }
  // Condition texts are read as typed.
  EXPECT_TRUE(engine::typed_numbers("【组六】144").test(144));
  // The heading text acts as the number 144 here, and group_keep lets its other orderings, such as
  // 414, pass.
  const auto rule = engine::compile_rule({{"type", "group_keep"}, {"text", "【组六】144"}});
  ASSERT_TRUE(rule);
  EXPECT_TRUE(rule->pass.test(414));
}

TEST(text_test, classified_results_read_back) {
  // The standard fixes the output of mt19937 for a given seed, and only the remainder operator is
  // applied to it, so the same sets arise on every platform.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    engine::NumberSet set;
    // With up to 299 draws a class count can itself have three digits, which is when a heading
    // mistaken for data would add a number to the pool.
    const int size = static_cast<int>(random() % 300);
    for (int i = 0; i < size; ++i) set.set(random() % 1000);
    for (const bool group : {false, true}) {
      // Group forms are written and read back as they stand, without expanding orderings, so one
      // comparison serves both passes.
      const engine::NumberList list(group ? engine::group_forms(set) : set);
      const auto text =
          engine::format_numbers(list, engine::Form::direct, 1 + random() % 25, true).text;
      EXPECT_EQ(engine::parse_pool(text, false), list.to_set()) << text;
    }
  }
}

// A byte order mark selects UTF-8, UTF-16LE or UTF-16BE and is removed. Invalid parts are dropped
// and the rest kept: overlong forms, encoded surrogates, values past U+10FFFF, a lone UTF-16
// surrogate, an odd last byte. The units D83D DE00 combine to U+1F600. UTF-16 inputs holding zero
// bytes pass an explicit length, since a C string would end at the first zero, and "1\0" "2" is
// split so that \02 is not read as one octal escape.
TEST(text_test, decode_text) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"123 456", "123 456"},
      {"\xEF\xBB\xBF" FW1 "23", FW1 "23"},
      {"\xEF\xBB\xBF\xFF"
       "1",
       "1"},
      {"1\xFF"
       "2\xC3",
       "12"},
      {"\xE4\xB8"
       "a\xE4\xB8\xAD",
       "a\xE4\xB8\xAD"},
      {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"
       "7",
       "7"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {std::string("\xFF\xFE"
                   "1\0"
                   "2\0"
                   "\r\0\n\0"
                   "\x2D\x4E",
                   12),
       "12\r\n\xE4\xB8\xAD"},
      {std::string("\xFE\xFF\0"
                   "1\0"
                   "2\x4E\x2D",
                   8),
       "12\xE4\xB8\xAD"},
      {std::string("\xFF\xFE"
                   "1\0"
                   "2",
                   5),
       "1"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {std::string("\xFF\xFE\x3D\xD8"
                   "1\0\x00\xDE"
                   "2\0",
                   10),
       "12"},
      {std::string("\xFF\xFE\x00\xD8", 4), ""},
      {"\xFF\xFE", ""},
      {"\xFE", ""},
  };
  // clang-format on
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(engine::decode_text(bytes), text) << testing::PrintToString(bytes);
}

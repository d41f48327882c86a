/*
 * Checks the lenient readers that pull typed values out of request JSON: booleans, texts, whole
 * numbers, lists and keywords. A missing key or a null gives the fallback or an empty value, and
 * so does a payload that is no object where that is tried. Of these readers, read_whole is the one
 * expected to throw, with a message that names the key and the value.
 */
#include "engine/record.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "expect_throw_msg.h"

using engine::json;

TEST(record_test, read_bool) {
  // clang-format off
  const std::pair<json, bool> cases[] = {
      {true, true},
      {false, false},
      {0, false},
      {2, true},
      {0.0, false},
      {"", false},
      {"x", true},
      {"false", true},
      {json::array(), false},
      {json::array({1}), true},
      {json::object(), false},
  };
  // clang-format on
  for (const auto& [value, expected] : cases) {
    // The fallback passed in is the opposite of the expected answer, so a reader that merely
    // returned its fallback would fail. Non-empty texts are true, "false" among them; zero and
    // empty values are false.
    EXPECT_EQ(engine::read_bool(json{{"k", value}}, "k", !expected), expected) << value.dump();
  }
  EXPECT_TRUE(engine::read_bool(json{{"k", nullptr}}, "k", true));
  EXPECT_FALSE(engine::read_bool(json::object(), "k", false));
  EXPECT_TRUE(engine::read_bool(json::array(), "k", true));
}

TEST(record_test, read_text_and_value_text) {
  EXPECT_EQ(engine::read_text(json{{"k", "abc"}}, "k"), "abc");
  EXPECT_EQ(engine::read_text(json{{"k", 5}}, "k"), "5");
  EXPECT_EQ(engine::read_text(json{{"k", nullptr}}, "k"), "");
  EXPECT_EQ(engine::read_text(json::object(), "k"), "");
  EXPECT_EQ(engine::read_text(json("not an object"), "k"), "");
  EXPECT_EQ(engine::value_text(json(5)), engine::value_text(json("5")));
  EXPECT_EQ(engine::value_text(json(-3)), "-3");
  // A byte that isn't valid UTF-8 becomes the replacement character instead of making the
  // conversion fail.
  EXPECT_EQ(engine::value_text(json::array({std::string("\xFF")})), "[\"\xEF\xBF\xBD\"]");
}

TEST(record_test, read_whole) {
  // clang-format off
  const std::pair<json, long long> cases[] = {
      {7, 7}, {-7, -7}, {"  12 ", 12}, {"-3", -3}, {2.0, 2}, {"\xEF\xBC\x95", 5},
  };
  // clang-format on
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(engine::read_whole(json{{"k", value}}, "k", 99, false), expected) << value.dump();
  EXPECT_EQ(engine::read_whole(json::object(), "k", 99, false), 99);
  EXPECT_EQ(engine::read_whole(json{{"k", nullptr}}, "k", 99, false), 99);
  // The last argument decides about an empty text: true takes the fallback 99, false makes it an
  // error.
  EXPECT_EQ(engine::read_whole(json{{"k", ""}}, "k", 99, true), 99);
  EXPECT_THROW_MSG(engine::read_whole(json{{"k", ""}}, "k", 99, false), engine::EngineError,
                   "「k」的值“”不是整数。");
  EXPECT_THROW_MSG(engine::read_whole(json{{"global_max", "abc"}}, "global_max", 0, false),
                   engine::EngineError, "「global_max」的值“abc”不是整数。");
  // The flag is true here, yet these still throw, since it excuses empty text and not bad values.
  // 18446744073709551615 is whole but too big for long long, and the text "1e3" isn't read as
  // 1000, although the JSON number 2.0 is read as 2.
  for (const json& bad : {json(1.5), json(true), json(1e300), json(18446744073709551615ULL),
                          json::array(), json::object(), json("1e3")})
    EXPECT_THROW(engine::read_whole(json{{"k", bad}}, "k", 0, true), engine::EngineError)
        << bad.dump();
}

TEST(record_test, read_list) {
  EXPECT_EQ(engine::read_list(json{{"k", {1, 2}}}, "k").size(), 2u);
  // A value of the wrong type reads as an empty list, so callers can loop over the result without
  // checking.
  for (const json& odd : {json("12"), json(5), json(nullptr), json::object()})
    EXPECT_TRUE(engine::read_list(json{{"k", odd}}, "k").empty()) << odd.dump();
  EXPECT_TRUE(engine::read_list(json::object(), "k").is_array());
}

TEST(record_test, read_keyword) {
  enum class Op { none, join, other };
  // clang-format off
  const std::pair<json, Op> cases[] = {
      {"union", Op::join},
      {"UNION", Op::other},
      {"", Op::none},
      {0, Op::none},
      {false, Op::none},
      {nullptr, Op::none},
      {5, Op::other},
      {true, Op::other},
      {json::array({"union"}), Op::other},
      {json::array(), Op::none},
  };
  // clang-format on
  for (const auto& [value, expected] : cases) {
    // Values that read_bool would call false give the first enumerator passed, and anything else
    // without a match gives the last. Matching is case-sensitive, so "UNION" is other.
    EXPECT_EQ(
        engine::read_keyword(json{{"op", value}}, "op", Op::none, {{"union", Op::join}}, Op::other),
        expected)
        << value.dump();
  }
  EXPECT_EQ(engine::read_keyword(json::object(), "op", Op::none, {{"union", Op::join}}, Op::other),
            Op::none);
  // The value is compared as text, so the number 7 matches the keyword "7".
  EXPECT_EQ(engine::read_keyword(json{{"n", 7}}, "n", Op::none, {{"7", Op::join}}, Op::other),
            Op::join);
}

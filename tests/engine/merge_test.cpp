/*
 * Checks engine::process_merge, which counts for all 1000 numbers how many of the result lists
 * hold each one, then returns those whose count lies between min and max. request joins kResults
 * and a case's options into one JSON text, and joined turns the returned numbers into a single
 * line to compare. The last test feeds malformed requests and compares the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base_sets.h"
#include "engine/error.h"
#include "expect_throw_msg.h"

namespace {

using engine::json;

// Three results: 003 is in all three, 002 in two, 001 004 005 in one, the other 995 in none.
constexpr const char* kResults =
    R"("results":[["001","002","003","001"],["002","003","004"],["003","005"]])";

json request(const std::string& options) {
  std::string text = "{";
  text += kResults;
  text += options;
  text += '}';
  return json::parse(text);
}

std::string joined(const engine::NumberList& numbers) {
  std::string out;
  for (const auto& n : numbers) out += (out.empty() ? "" : " ") + n;
  return out;
}

// Without options both bounds are 3, the number of lists. So min 4 alone spans 3 to 4 once put in
// order and still finds 003, while 4 to 5 finds nothing.
TEST(merge_test, numbers_in_between_min_and_max_results) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"", "003"},
      {R"(,"min":2)", "002 003"},
      {R"(,"min":1,"max":1)", "001 004 005"},
      {R"(,"min":3,"max":1)", "001 002 003 004 005"},
      {R"(,"min":"2","max":null)", "002 003"},
      {R"(,"min":4)", "003"},
      {R"(,"min":4,"max":5)", ""},
  };
  // clang-format on
  for (const auto& [options, numbers] : cases) {
    const auto result = engine::process_merge(request(options));
    EXPECT_EQ(joined(result.numbers), numbers) << options;
    // counts[k] is how many numbers stand in exactly k lists. The bounds don't touch it, and the
    // second 001 in the first list isn't counted again.
    EXPECT_EQ(result.counts, (std::vector<long long>{995, 3, 1, 1})) << options;
  }
  // Reversed bounds are swapped, here at both ends of the 64-bit range, so every count fits.
  const auto any =
      engine::process_merge(request(R"(,"min":9223372036854775807,"max":-9223372036854775808)"));
  EXPECT_EQ(any.numbers.size(), 1000u);
  const auto none = engine::process_merge(request(R"(,"min":0,"max":0)"));
  EXPECT_EQ(none.numbers.size(), 995u);
  EXPECT_EQ(joined(none.numbers).substr(0, 11), "000 006 007");

  EXPECT_EQ(engine::to_json(engine::process_merge(request(R"(,"min":2)"))),
            json::parse(R"({"numbers":["002","003"],"counts":{"0":995,"1":3,"2":1,"3":1}})"));
}

// Positions in the messages count from 1.
TEST(merge_test, bad_requests_fail_naming_the_entry) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {R"({"results":[["001"],["002","1x2"]]})", "「results」的第 2 项的第 2 项“1x2”不是三位数字。"},
      {R"({"results":[["001"],"002 003"]})", "「results」的第 2 项必须是号码列表。"},
      {R"({"results":[]})", "「results」必须是至少含一个结果的列表。"},
      {R"({"results":[["001"]],"min":"x"})", "「min」的值“x”不是整数。"},
      {R"("001")", "方案合并的请求必须是一个 JSON 对象。"},
  };
  // clang-format on
  for (const auto& [payload, message] : cases)
    EXPECT_THROW_MSG(engine::process_merge(json::parse(payload)), engine::EngineError, message);
}

}  // namespace

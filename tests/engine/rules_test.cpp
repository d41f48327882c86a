#include "engine/rules.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "expect_throw_msg.h"

using engine::json;

namespace {

// How many numbers the rule passes; -1 when it compiles to nothing.
int passes(const json& rule) {
  const auto compiled = engine::compile_rule(rule);
  return compiled ? static_cast<int>(compiled->pass.count()) : -1;
}

}  // namespace

TEST(rules_test, pass_counts) {
  struct Case {
    const char* name;
    json rule;
    int count;
  };
  const Case cases[] = {
      {"metric sum 0", {{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}}, 1},
      {"metric sum 0 as number", {{"type", "metric"}, {"metric", "sum"}, {"values", {0}}}, 1},
      {"metric empty values", {{"type", "metric"}, {"metric", "sum"}, {"values", json::array()}}, 0},
      {"metric unknown, empty values", {{"type", "metric"}, {"metric", "nope"}}, 0},
      {"metric sum 07 is no decimal text", {{"type", "metric"}, {"metric", "sum"}, {"values", {"07"}}}, 0},
      {"metric impossible values", {{"type", "metric"}, {"metric", "sum"}, {"values", {"28", "-1"}}}, 0},
      {"metric on text field", {{"type", "metric"}, {"metric", "shape"}, {"values", {"shun"}}}, 60},
      {"metric even_sum odd only", {{"type", "metric"}, {"metric", "even_sum"}, {"values", {"1", "3"}}}, 0},
      {"code size_ratio", {{"type", "code"}, {"metric", "size_ratio"}, {"values", {"1:2"}}}, 3 * 5 * 5 * 5},
      {"code on integer metric", {{"type", "code"}, {"metric", "sum"}, {"values", {"1", 1}}}, 0},
      {"code ratio 4:0", {{"type", "code"}, {"metric", "odd_ratio"}, {"values", {"4:0"}}}, 0},
      {"metric_kill tail 0", {{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}}, 900},
      {"metric_kill empty values", {{"type", "metric_kill"}, {"metric", "tail"}}, -1},
      {"metric_kill inactive", {{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}, {"active", false}}, -1},
      {"metric_kill unknown, empty values", {{"type", "metric_kill"}, {"metric", "nope"}}, -1},
      {"inactive metric", {{"type", "metric"}, {"active", false}}, -1},
      {"no type", {{"metric", "sum"}, {"values", {"0"}}}, -1},
      {"unknown type", {{"type", "sums"}}, -1},
      {"not an object", json::array({1, 2}), -1},
      {"pos_keep", {{"type", "pos_keep"}, {"pos", 0}, {"text", "12"}}, 200},
      {"pos_keep text pos", {{"type", "pos_keep"}, {"pos", " 2 "}, {"text", "1"}}, 100},
      {"pos_kill", {{"type", "pos_kill"}, {"pos", "1"}, {"text", "1a2"}}, 800},
      {"pos_keep no digit", {{"type", "pos_keep"}, {"pos", 0}, {"text", "ab"}}, -1},
      {"pos_keep full-width", {{"type", "pos_keep"}, {"pos", 0}, {"text", "\xEF\xBC\x91"}}, 100},
      {"dan 1", {{"type", "dan"}, {"text", "1"}}, 271},
      {"dan 12", {{"type", "dan"}, {"text", "1 2 1"}}, 54},
      {"dan 1234", {{"type", "dan"}, {"text", "1234"}}, 0},
      {"kill 09", {{"type", "kill"}, {"text", "09"}}, 512},
      {"kill empty", {{"type", "kill"}, {"text", ""}}, -1},
      {"group_keep", {{"type", "group_keep"}, {"text", "123 112 000"}}, 10},
      {"group_keep no token", {{"type", "group_keep"}, {"text", "12 34"}}, -1},
      {"group_kill", {{"type", "group_kill"}, {"text", "321,321"}}, 994},
      {"pos2 digits no pair", {{"type", "pos2"}, {"pos", "ht"}, {"text", "123"}, {"unordered", false}}, 0},
      {"pos2 kill no pair", {{"type", "pos2"}, {"text", "123"}, {"kill", true}}, 0},
      {"pos2 hu star", {{"type", "pos2"}, {"pos", "hu"}, {"text", "1*2"}, {"unordered", false}}, 10},
      {"pos2 ht", {{"type", "pos2"}, {"pos", "ht"}, {"text", "12"}, {"unordered", false}}, 10},
      {"pos2 ht unordered", {{"type", "pos2"}, {"pos", "ht"}, {"text", "12"}}, 20},
      {"pos2 kill unordered", {{"type", "pos2"}, {"text", "12"}, {"kill", true}, {"unordered", true}}, 980},
      {"pos2 empty pos is ht", {{"type", "pos2"}, {"pos", ""}, {"text", "11"}}, 10},
      {"pos2 no digits", {{"type", "pos2"}, {"text", "**"}}, -1},
      {"any2 no counts", {{"type", "any2"}, {"text", "12"}}, 0},
      {"any2 pair 12 once", {{"type", "any2"}, {"text", "12"}, {"counts", {1}}}, 54 - 6 + 6 * 0},
      {"any2 collapse", {{"type", "any2"}, {"text", "11 12"}, {"counts", {"2"}}, {"collapse", true}}, 3},
      {"dan_count no counts", {{"type", "dan_count"}, {"text", "1"}}, 0},
      {"dan_count 3 of 1", {{"type", "dan_count"}, {"text", "1"}, {"counts", {3}}}, 1},
      {"dan_count collapse", {{"type", "dan_count"}, {"text", "1"}, {"counts", {1}}, {"collapse", true}}, 271},
      {"break empty groups", {{"type", "break"}, {"groups", {"", "", ""}}, {"counts", {2}}}, -1},
      {"break 2", {{"type", "break"}, {"groups", {"012", "345", "6789"}}, {"counts", {2}}}, 666},
      {"break 1", {{"type", "break"}, {"groups", {"012", "345", "6789"}}, {"counts", {"1"}}}, 118},
      {"break no counts", {{"type", "break"}, {"groups", {"012"}}}, 0},
      {"fushi depth 3", {{"type", "fushi"}, {"bai", "0"}, {"depths", {3}}}, 100},
      {"fushi depth 2", {{"type", "fushi"}, {"bai", "0"}, {"depths", {2}}}, 900},
      {"fushi no depths", {{"type", "fushi"}, {"bai", "0"}}, 0},
      {"fushi no digits", {{"type", "fushi"}, {"bai", "x"}, {"depths", {3}}}, -1},
      {"kill_fushi", {{"type", "kill_fushi"}, {"bai", "0"}, {"shi", ""}, {"ge", ""}}, 900},
      {"split 1", {{"type", "split"}, {"values", {1}}}, 328},
      {"split 1 also zu3", {{"type", "split"}, {"values", {"1"}}, {"also_zu3", true}}, 58},
      {"split no sides", {{"type", "split"}, {"values", {1}}, {"left", false}, {"right", false}}, -1},
      {"split no values", {{"type", "split"}}, -1},
      {"split left only", {{"type", "split"}, {"values", {0}}, {"right", false}, {"only_zu6", false}}, 280},
  };
  for (const auto& c : cases) EXPECT_EQ(passes(c.rule), c.count) << c.name;
}

TEST(rules_test, titles_ids_and_test) {
  const auto kill = engine::compile_rule({{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}});
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->title, "tail");
  EXPECT_EQ(kill->id, "tail");
  EXPECT_FALSE(kill->soft);
  EXPECT_FALSE(kill->test("000"));
  EXPECT_TRUE(kill->test("001"));
  EXPECT_FALSE(kill->test("\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91"));

  const auto metric = engine::compile_rule(
      {{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}, {"title", ""}, {"id", ""}, {"soft", true}});
  ASSERT_TRUE(metric);
  EXPECT_EQ(metric->title, "metric");
  EXPECT_EQ(metric->id, "metric");
  EXPECT_TRUE(metric->soft);

  const auto named = engine::compile_rule({{"type", "dan"}, {"text", "1"}, {"title", "胆码"}, {"id", "dan"}});
  EXPECT_EQ(named->title, "胆码");
  EXPECT_EQ(named->id, "dan");
}

TEST(rules_test, failures) {
  struct Case {
    json rule;
    const char* message;
  };
  const Case cases[] = {
      {{{"type", "metric"}, {"values", {"1"}}}, "类型为“metric”的规则缺少「metric」。"},
      {{{"type", "code"}, {"metric", nullptr}}, "类型为“code”的规则缺少「metric」。"},
      {{{"type", "metric_kill"}, {"active", false}}, "类型为“metric_kill”的规则缺少「metric」。"},
      {{{"type", "metric"}, {"metric", "nope"}, {"values", {"1"}}}, "「metric」的值“nope”不是已知的指标。"},
      {{{"type", "metric_kill"}, {"metric", "nope"}, {"values", {"1"}}}, "「metric」的值“nope”不是已知的指标。"},
      {{{"type", "pos_keep"}, {"text", ""}}, "类型为“pos_keep”的规则缺少「pos」。"},
      {{{"type", "pos_kill"}, {"pos", "x"}, {"text", "1"}}, "「pos」的值“x”不是整数。"},
      {{{"type", "pos_keep"}, {"pos", 3}, {"text", "1"}}, "「pos」的值“3”不是 0、1 或 2。"},
      {{{"type", "pos_keep"}, {"pos", -1}, {"text", "1"}}, "「pos」的值“-1”不是 0、1 或 2。"},
      {{{"type", "any2"}, {"text", "12"}, {"counts", {"1", "a"}}}, "「counts」的值“a”不是整数。"},
      {{{"type", "fushi"}, {"bai", "1"}, {"depths", {1.5}}}, "「depths」的值“1.5”不是整数。"},
      {{{"type", "split"}, {"values", {true}}}, "「values」的值“true”不是整数。"},
  };
  for (const auto& c : cases) EXPECT_THROW_MSG(engine::compile_rule(c.rule), engine::EngineError, c.message);
  EXPECT_FALSE(engine::compile_rule({{"type", "pos_keep"}, {"active", false}}));
}

TEST(rules_test, hostile_fields) {
  // Odd JSON shapes read leniently and never escape as anything but EngineError.
  const json rules[] = {
      {{"type", "metric"}, {"metric", "sum"}, {"values", "0"}},
      {{"type", "any2"}, {"text", {1, 2}}, {"counts", {1}}},
      {{"type", "break"}, {"groups", {12, nullptr, json::object()}}, {"counts", {1}}},
      {{"type", "dan"}, {"text", std::string("\xFF\xFE" "1")}},
      {{"type", json::array()}, {"active", "yes"}},
      {{"type", "pos2"}, {"text", "12"}, {"pos", 7}},
      {{"type", "metric"}, {"metric", "sum"}, {"values", {json::object(), nullptr, 1e300}}},
  };
  for (const auto& rule : rules) EXPECT_NO_THROW(engine::compile_rule(rule)) << rule.dump();
}

TEST(rules_test, bit_counter) {
  engine::BitCounter counter;
  engine::NumberSet a, b;
  a.set(1).set(2);
  b.set(2).set(3);
  counter.add(a);
  counter.add(b);
  counter.add(b);
  EXPECT_EQ(counter.in_band(0, 0).count(), 997u);
  EXPECT_EQ(counter.in_band(1, 1).count(), 1u);
  EXPECT_TRUE(counter.in_band(2, 2).test(3));
  EXPECT_TRUE(counter.in_band(3, 3).test(2));
  EXPECT_EQ(counter.in_band(1, 3).count(), 3u);
  EXPECT_EQ(counter.in_band(4, 1LL << 62).count(), 0u);
  EXPECT_EQ(counter.in_band(-5, -1).count(), 0u);
  EXPECT_EQ(counter.at_least(std::numeric_limits<long long>::min()).count(), 1000u);
  EXPECT_EQ(counter.in_band(0, std::numeric_limits<long long>::max()).count(), 1000u);
}

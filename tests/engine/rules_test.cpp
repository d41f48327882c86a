/*
 * Checks engine::compile_rule, which turns a JSON rule into a set of passing numbers with a title,
 * an id and a soft flag, or into nothing when the rule is no condition. Fixed pass counts and
 * exact error messages pin down the edge cases, and a comparison with reference::rule_test over
 * all 1000 numbers covers the remaining logic. Relation rules work in two steps: compile_rule
 * records the test, and relation_pass makes the set once the number to compare with is known. They
 * are therefore checked separately, against relation_value.
 */
#include "engine/rules.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "expect_throw_msg.h"
#include "reference_rules.h"

using engine::json;

namespace {

// How many numbers the rule passes; -1 when it compiles to nothing.
int passes(const json& rule) {
  // The -1 keeps a rule that is no condition apart from one that passes no number. The first
  // leaves a selection as it is, the second would empty it.
  const auto compiled = engine::compile_rule(rule);
  return compiled ? static_cast<int>(compiled->pass.count()) : -1;
}

// The decimal texts "0".."last", then `more`.
json values_upto(int last, const json& more = json::array()) {
  // The values are texts because a rule may list them as texts or numbers. Entries from more are
  // appended unchanged, so a case can mix in repeats and impossible values.
  json values = json::array();
  for (int n = 0; n <= last; ++n) values.push_back(std::to_string(n));
  for (const json& value : more) values.push_back(value);
  return values;
}

}  // namespace

// The counts can be worked out by hand. "dan 1" is 1000 - 9 * 9 * 9 = 271. "dan 12" is 1000 - 2 *
// 729 + 512 = 54. Six of those 54 repeat the 1 or the 2 and so hold the pair twice, which leaves
// 48 for "any2 pair 12 once". "break 1" is 27 + 27 + 64 = 118 and "break 3" would be 6 * 3 * 3 * 4
// = 216, so "break 2" is the other 666.
TEST(rules_test, pass_counts) {
  // Split rules add up by kind. "split 1" has 10 triples and 270 numbers with a pair, which pass
  // unchecked, plus 8 runs from 012 to 789 with 6 orderings each: 328. With also_zu3 the pairs
  // fail on their gap of 0, leaving 10 + 48 = 58. "split left only" asks for a gap of 0, which
  // three different digits never have, so 10 + 270 = 280 remain.
  struct Case {
    const char* name;
    json rule;
    int count;
  };
  // clang-format off
  const Case cases[] = {
      {"metric sum 0", {{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}}, 1},
      {"metric sum 0 as number", {{"type", "metric"}, {"metric", "sum"}, {"values", {0}}}, 1},
      {"metric empty values",
       {{"type", "metric"}, {"metric", "sum"}, {"values", json::array()}},
       0},
      {"metric unknown, empty values", {{"type", "metric"}, {"metric", "nope"}}, 0},
      {"metric sum 07 is no decimal text",
       {{"type", "metric"}, {"metric", "sum"}, {"values", {"07"}}},
       0},
      {"metric impossible values",
       {{"type", "metric"}, {"metric", "sum"}, {"values", {"28", "-1"}}},
       0},
      {"metric on text field", {{"type", "metric"}, {"metric", "shape"}, {"values", {"shun"}}}, 60},
      // Most values accepted, repeats and impossible values among them.
      {"metric sum all but 27",
       {{"type", "metric"}, {"metric", "sum"}, {"values", values_upto(26, {"3", "99", 5})}},
       999},
      {"metric kind every kind",
       {{"type", "metric"}, {"metric", "kind"}, {"values", {"bao", "zu3", "zu6", "zu6"}}},
       1000},
      {"metric_kill sum every value",
       {{"type", "metric_kill"}, {"metric", "sum"}, {"values", values_upto(27)}},
       0},
      {"metric even_sum odd only",
       {{"type", "metric"}, {"metric", "even_sum"}, {"values", {"1", "3"}}},
       0},
      {"code size_ratio",
       {{"type", "code"}, {"metric", "size_ratio"}, {"values", {"1:2"}}},
       3 * 5 * 5 * 5},
      {"code on integer metric", {{"type", "code"}, {"metric", "sum"}, {"values", {"1", 1}}}, 0},
      {"code ratio 4:0", {{"type", "code"}, {"metric", "odd_ratio"}, {"values", {"4:0"}}}, 0},
      {"metric_kill tail 0", {{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}}, 900},
      {"metric_kill empty values", {{"type", "metric_kill"}, {"metric", "tail"}}, -1},
      {"metric_kill inactive",
       {{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}, {"active", false}},
       -1},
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
      {"pos2 digits no pair",
       {{"type", "pos2"}, {"pos", "ht"}, {"text", "123"}, {"unordered", false}},
       0},
      {"pos2 kill no pair", {{"type", "pos2"}, {"text", "123"}, {"kill", true}}, 0},
      {"pos2 hu star",
       {{"type", "pos2"}, {"pos", "hu"}, {"text", "1*2"}, {"unordered", false}},
       10},
      {"pos2 ht", {{"type", "pos2"}, {"pos", "ht"}, {"text", "12"}, {"unordered", false}}, 10},
      {"pos2 ht unordered", {{"type", "pos2"}, {"pos", "ht"}, {"text", "12"}}, 20},
      {"pos2 kill unordered",
       {{"type", "pos2"}, {"text", "12"}, {"kill", true}, {"unordered", true}},
       980},
      {"pos2 empty pos is ht", {{"type", "pos2"}, {"pos", ""}, {"text", "11"}}, 10},
      {"pos2 no digits", {{"type", "pos2"}, {"text", "**"}}, -1},
      {"any2 no counts", {{"type", "any2"}, {"text", "12"}}, 0},
      {"any2 pair 12 once", {{"type", "any2"}, {"text", "12"}, {"counts", {1}}}, 54 - 6 + 6 * 0},
      {"any2 collapse",
       {{"type", "any2"}, {"text", "11 12"}, {"counts", {"2"}}, {"collapse", true}},
       3},
      {"dan_count no counts", {{"type", "dan_count"}, {"text", "1"}}, 0},
      {"dan_count 3 of 1", {{"type", "dan_count"}, {"text", "1"}, {"counts", {3}}}, 1},
      {"dan_count collapse",
       {{"type", "dan_count"}, {"text", "1"}, {"counts", {1}}, {"collapse", true}},
       271},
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
      {"split no sides",
       {{"type", "split"}, {"values", {1}}, {"left", false}, {"right", false}},
       -1},
      {"split no values", {{"type", "split"}}, -1},
      {"split left only",
       {{"type", "split"}, {"values", {0}}, {"right", false}, {"only_zu6", false}},
       280},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(passes(c.rule), c.count) << c.name;
}

// Covers the names a rule gets when it brings none. The metric_kill rule is named after its metric
// and the metric rule after its type, and an empty title or id counts as missing.
TEST(rules_test, titles_ids_and_test) {
  const auto kill =
      engine::compile_rule({{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}});
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->title, "tail");
  EXPECT_EQ(kill->id, "tail");
  EXPECT_FALSE(kill->soft);
  // Bits are number indexes: 000 has tail 0 and is removed, 001 has tail 1 and stays.
  EXPECT_FALSE(kill->pass.test(0));
  EXPECT_TRUE(kill->pass.test(1));
  // A text that is no number of ALL has no index, so no rule can pass it.
  EXPECT_EQ(engine::number_index("\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91"), -1);

  const auto metric = engine::compile_rule({{"type", "metric"},
                                            {"metric", "sum"},
                                            {"values", {"0"}},
                                            {"title", ""},
                                            {"id", ""},
                                            {"soft", true}});
  ASSERT_TRUE(metric);
  EXPECT_EQ(metric->title, "metric");
  EXPECT_EQ(metric->id, "metric");
  EXPECT_TRUE(metric->soft);

  const auto named =
      engine::compile_rule({{"type", "dan"}, {"text", "1"}, {"title", "胆码"}, {"id", "dan"}});
  EXPECT_EQ(named->title, "胆码");
  EXPECT_EQ(named->id, "dan");
}

// The cases also fix which field is checked first. A missing "pos" is reported even though the
// text is empty, and a missing "metric" even though there are no values. An unknown metric is an
// error here because values are listed; with an empty list, pass_counts expects no error.
TEST(rules_test, failures) {
  struct Case {
    json rule;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {{{"type", "metric"}, {"values", {"1"}}}, "类型为“metric”的规则缺少「metric」。"},
      {{{"type", "code"}, {"metric", nullptr}}, "类型为“code”的规则缺少「metric」。"},
      {{{"type", "metric_kill"}, {"active", false}}, "类型为“metric_kill”的规则缺少「metric」。"},
      {{{"type", "metric"}, {"metric", "nope"}, {"values", {"1"}}},
       "「metric」的值“nope”不是已知的指标。"},
      {{{"type", "metric_kill"}, {"metric", "nope"}, {"values", {"1"}}},
       "「metric」的值“nope”不是已知的指标。"},
      {{{"type", "pos_keep"}, {"text", ""}}, "类型为“pos_keep”的规则缺少「pos」。"},
      {{{"type", "pos_kill"}, {"pos", "x"}, {"text", "1"}}, "「pos」的值“x”不是整数。"},
      {{{"type", "pos_keep"}, {"pos", 3}, {"text", "1"}}, "「pos」的值“3”不是 0、1 或 2。"},
      {{{"type", "pos_keep"}, {"pos", -1}, {"text", "1"}}, "「pos」的值“-1”不是 0、1 或 2。"},
      {{{"type", "any2"}, {"text", "12"}, {"counts", {"1", "a"}}}, "「counts」的值“a”不是整数。"},
      {{{"type", "fushi"}, {"bai", "1"}, {"depths", {1.5}}}, "「depths」的值“1.5”不是整数。"},
      {{{"type", "split"}, {"values", {true}}}, "「values」的值“true”不是整数。"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_THROW_MSG(engine::compile_rule(c.rule), engine::EngineError, c.message);
  // An inactive pos_keep gives nothing without a look at its missing "pos". An inactive
  // metric_kill, in the cases above, still fails without its "metric", so the two types check
  // these fields in a different order.
  EXPECT_FALSE(engine::compile_rule({{"type", "pos_keep"}, {"active", false}}));
}

TEST(rules_test, hostile_fields) {
  // Odd JSON shapes read leniently and never escape as anything but EngineError.
  const json rules[] = {
      {{"type", "metric"}, {"metric", "sum"}, {"values", "0"}},
      {{"type", "any2"}, {"text", {1, 2}}, {"counts", {1}}},
      {{"type", "break"}, {"groups", {12, nullptr, json::object()}}, {"counts", {1}}},
      {{"type", "dan"},
       {"text", std::string("\xFF\xFE"
                            "1")}},
      {{"type", json::array()}, {"active", "yes"}},
      {{"type", "pos2"}, {"text", "12"}, {"pos", 7}},
      {{"type", "metric"}, {"metric", "sum"}, {"values", {json::object(), nullptr, 1e300}}},
  };
  // None of these may throw at all. A field of the wrong shape is read as empty or as text:
  // "values" given as the text "0" is no list, and 1e300 is just a text that no sum equals, since
  // a metric's values aren't read as whole numbers.
  for (const auto& rule : rules) EXPECT_NO_THROW(engine::compile_rule(rule)) << rule.dump();
}

// Both implementations of the count routines against the worked cases: the
// reference directly, compile_rule through the only accepted count that passes.
TEST(rules_test, count_routines) {
  struct Case {
    const char* type;  // "any2" or "dan_count"
    const char* num;
    const char* text;
    bool collapse;
    int count;
  };
  // clang-format off
  const Case cases[] = {
      {"any2", "123", "12 23", false, 2},
      {"any2", "123", "123", false, 2},
      {"any2", "123", "1 2", false, 0},
      {"any2", "132", "21", false, 1},
      {"any2", "112", "11 12", false, 3},
      {"any2", "112", "11 12", true, 2},
      {"any2", "111", "11", false, 3},
      {"any2", "111", "11", true, 1},
      {"any2", "112", "12", false, 2},
      {"any2", "112", "12", true, 1},
      {"any2", "123", "\xEF\xBC\x91\xEF\xBC\x92", false, 1},
      {"any2", "123",
       "1\xE4\xB8\x80"
       "2",
       false, 0},
      {"dan_count", "112", "12", false, 3},
      {"dan_count", "112", "12", true, 2},
      {"dan_count", "112", "1", false, 2},
      {"dan_count", "112", "1", true, 1},
      {"dan_count", "555", "5", false, 3},
      {"dan_count", "555", "5", true, 1},
      {"dan_count", "123", "11", false, 1},
      {"dan_count", "123", "\xEF\xBC\x93", false, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The traces name the case by its type, number and text, but not by collapse. Two cases that
    // differ only in that flag look alike in the trace, so look at the expected count to tell them
    // apart.
    SCOPED_TRACE(std::string(c.type) + " " + c.num + " " + c.text);
    const bool any2 = std::string(c.type) == "any2";
    EXPECT_EQ(any2 ? reference::pair_count(c.num, c.text, c.collapse)
                   : reference::dan_count(c.num, c.text, c.collapse),
              c.count);
    // A compiled rule doesn't reveal its count, so each of the four possible counts is tried as
    // the only accepted one. For 112 with the bankers "12" the count is 3, so the rules for 0, 1
    // and 2 must refuse the number and the rule for 3 must pass it.
    for (int count = 0; count <= 3; ++count) {
      const auto rule = engine::compile_rule(
          {{"type", c.type}, {"text", c.text}, {"collapse", c.collapse}, {"counts", {count}}});
      ASSERT_TRUE(rule);
      EXPECT_EQ(rule->pass.test(static_cast<std::size_t>(engine::number_index(c.num))),
                count == c.count)
          << count;
    }
  }
  // Bankers without a digit are no condition at all.
  EXPECT_EQ(reference::dan_count("123", "", false), 0);
  // The direct call above counts 0, and 0 is the accepted count here, yet the rule is dropped.
  // Otherwise an empty field would act as a filter that passes everything.
  EXPECT_FALSE(engine::compile_rule({{"type", "dan_count"}, {"text", ""}, {"counts", {0}}}));
}

// Direction matters unless unordered is set: 251 has 2 first and 1 last, so it misses 12 at "hu"
// in order and hits it reversed. An unknown position such as "other" is read like "ht".
TEST(rules_test, pos2_hits) {
  struct Case {
    const char* num;
    const char* pair;
    const char* pos;
    bool unordered;
    bool hit;
  };
  // clang-format off
  const Case cases[] = {
      {"152", "12", "hu", false, true}, {"251", "12", "hu", false, false},
      {"251", "12", "hu", true, true},  {"512", "12", "tu", false, true},
      {"125", "12", "ht", false, true}, {"125", "12", "other", false, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.num) + " " + c.pair + " " + c.pos);
    // The pair goes to the reference as a ready list, while compile_rule has to find it in the
    // text, so the second check covers the splitting as well.
    EXPECT_EQ(reference::pos2_hit(c.num, {c.pair}, c.pos, c.unordered), c.hit);
    const auto rule = engine::compile_rule(
        {{"type", "pos2"}, {"text", c.pair}, {"pos", c.pos}, {"unordered", c.unordered}});
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->pass.test(static_cast<std::size_t>(engine::number_index(c.num))), c.hit);
  }
  // Without pairs there is no hit, even when either order is allowed.
  EXPECT_FALSE(reference::pos2_hit("125", {}, "ht", true));
}

// compile_rule's pass sets against the number-by-number reference, for every
// rule type and the odd corners of its fields.
TEST(rules_test, pass_sets_match_reference) {
  // The list mixes texts with numbers, impossible values, full-width digits, repeated digits and
  // fields left out. None of these rules is meant to throw, because an error from either side
  // would end the test before the later rules are compared. Add a case here when a rule type gets
  // a new field.
  const json rules[] = {
      {{"type", "metric"}, {"metric", "sum"}, {"values", {"0", 5, "07", "27", "28", -1}}},
      {{"type", "metric"}, {"metric", "ac"}, {"values", {1, "3"}}},
      {{"type", "metric"}, {"metric", "shape"}, {"values", {"shun", "za"}}},
      {{"type", "metric"}, {"metric", "span"}, {"values", json::array()}},
      {{"type", "code"}, {"metric", "size_ratio"}, {"values", {"1:2", "3:0", "4:0"}}},
      {{"type", "code"}, {"metric", "trend"}, {"values", {"up", "ping", "UP"}}},
      {{"type", "code"}, {"metric", "hd"}, {"values", {"1"}}},
      {{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0", 9}}},
      {{"type", "metric_kill"}, {"metric", "group"}, {"values", {"123", "001"}}},
      {{"type", "metric_kill"}, {"metric", "tail"}, {"values", json::array()}},
      {{"type", "pos_keep"}, {"pos", 0}, {"text", "1 3\xEF\xBC\x95"}},
      {{"type", "pos_kill"}, {"pos", "2"}, {"text", "09"}},
      {{"type", "pos_keep"}, {"pos", 1}, {"text", "x"}},
      {{"type", "dan"}, {"text", "1 2 1"}},
      {{"type", "dan"}, {"text", "1234"}},
      {{"type", "kill"}, {"text", "09"}},
      {{"type", "group_keep"}, {"text", "123 112 000 1234567"}},
      {{"type", "group_kill"}, {"text", "321,\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96 12"}},
      {{"type", "group_keep"}, {"text", "12 34"}},
      {{"type", "pos2"}, {"pos", "ht"}, {"text", "12 3*4 *55"}, {"unordered", false}},
      {{"type", "pos2"}, {"pos", "hu"}, {"text", "12 90"}},
      {{"type", "pos2"}, {"pos", "tu"}, {"text", "1*2 12*"}, {"kill", true}},
      {{"type", "pos2"}, {"pos", "ht"}, {"text", "123"}},
      {{"type", "any2"}, {"text", "12 23 9 0"}, {"counts", {1, 2}}},
      {{"type", "any2"}, {"text", "11 12 5\xEF\xBC\x95"}, {"counts", {2}}, {"collapse", true}},
      {{"type", "any2"}, {"text", "0123456789"}, {"counts", {0, 3}}, {"collapse", true}},
      {{"type", "dan_count"}, {"text", "1 2 1"}, {"counts", {1, 3}}},
      {{"type", "dan_count"}, {"text", "5 6"}, {"counts", {"2"}}, {"collapse", true}},
      {{"type", "dan_count"}, {"text", "5"}, {"counts", json::array()}},
      {{"type", "break"}, {"groups", {"012", "345", "6789"}}, {"counts", {2}}},
      {{"type", "break"}, {"groups", {"01", "12"}}, {"counts", {0, 1}}},
      {{"type", "break"}, {"groups", {"", "x", ""}}, {"counts", {1}}},
      {{"type", "fushi"}, {"bai", "0"}, {"depths", {3}}},
      {{"type", "fushi"}, {"bai", "12"}, {"shi", "3"}, {"ge", "45"}, {"depths", {1, 2}}},
      {{"type", "kill_fushi"}, {"bai", "0"}, {"ge", "9"}},
      {{"type", "split"}, {"values", {1}}},
      {{"type", "split"}, {"values", {"1", 2}}, {"also_zu3", true}},
      {{"type", "split"}, {"values", {0, 9}}, {"right", false}},
      {{"type", "split"}, {"values", {3}}, {"left", false}, {"also_zu3", true}},
      {{"type", "split"}, {"values", {3}}, {"left", false}, {"right", false}},
      {{"type", "dan"}, {"text", "1"}, {"active", false}},
  };
  for (const json& rule : rules) {
    SCOPED_TRACE(rule.dump());
    const auto compiled = engine::compile_rule(rule);
    const auto test = reference::rule_test(rule);
    // Both sides must agree on whether there is a condition at all. This has to be settled first,
    // since both results are dereferenced below.
    ASSERT_EQ(compiled.has_value(), test.has_value());
    // Both gave nothing, so there are no passes to compare for this rule.
    if (!compiled) continue;
    // The set is asked by index and the reference by text, so number_text links the two. ASSERT
    // stops at the first number that differs, rather than printing up to 1000 failures for one
    // broken rule.
    for (int i = 0; i < engine::kNumberCount; ++i)
      ASSERT_EQ(compiled->pass.test(static_cast<std::size_t>(i)), (*test)(engine::number_text(i)))
          << i;
  }
}

TEST(rules_test, relation_metrics_by_hand) {
  using engine::RelationMetric;
  // Numbers are plain indexes here, so 1 stands for 001 and 18 for 018. The leading zeros are real
  // digits: they count as shared, and they count in the span.
  struct Case {
    int a, b;
    int same, place, sum_diff, span_diff;
  };
  // clang-format off
  const Case cases[] = {
      {112, 123, 2, 1, 2, 1},   // shares 1 and 2 once each; only the 百位 1 stands in place
      {112, 211, 3, 1, 0, 0},   // the same digits in another order: all three shared
      {111, 1, 1, 1, 2, 1},     // 111 against 001: one 1 shared, in the 个位
      {0, 0, 3, 3, 0, 0},
      {999, 0, 0, 0, 27, 0},
      {509, 905, 3, 1, 0, 0},
      {190, 18, 2, 0, 1, 1},    // 190 against 018: sums 10 and 9, spans 9 and 8
      {455, 545, 3, 1, 0, 0},
      {455, 544, 2, 0, 1, 0},   // one 5 is shared, the second is not; no place agrees
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " against " + std::to_string(c.b));
    // Each digit can be matched once. 455 and 544 share one 4 and one 5, and the second 5 finds no
    // partner, so the answer is 2 and not 3.
    EXPECT_EQ(engine::relation_value(RelationMetric::same, c.a, c.b), c.same);
    EXPECT_EQ(engine::relation_value(RelationMetric::place, c.a, c.b), c.place);
    // Both differences are absolute. 112 has sum 4 and 123 has sum 6, which gives 2, and the spans
    // 1 and 2 give 1.
    EXPECT_EQ(engine::relation_value(RelationMetric::sum_diff, c.a, c.b), c.sum_diff);
    EXPECT_EQ(engine::relation_value(RelationMetric::span_diff, c.a, c.b), c.span_diff);
  }
}

// A relation rule records its test and waits for the reference; the set made against
// one agrees with the metric number by number, whatever the values.
TEST(rules_test, relation_rules) {
  // The values mix texts and numbers on purpose. "9" is more than three shared digits can reach,
  // and "x" is no number.
  const json rule = {{"type", "relation"},           {"ref", "previous"},   {"metric", "same"},
                     {"values", {"2", 3, "9", "x"}}, {"title", "上期同号"}, {"soft", true}};
  const auto compiled = engine::compile_rule(rule);
  ASSERT_TRUE(compiled);
  ASSERT_TRUE(compiled->relation);
  EXPECT_EQ(compiled->relation->ref, engine::RelationRef::previous);
  EXPECT_EQ(compiled->relation->metric, engine::RelationMetric::same);
  // Accepted values are kept as bits, one for each value. The 9 is stored although it can't be
  // met, and the "x" is dropped without an error, unlike the counts of an any2 rule, where a text
  // that isn't whole throws.
  EXPECT_EQ(compiled->relation->values, (1u << 2) | (1u << 3) | (1u << 9));
  // The pass set is empty until the number to compare with is known. Code that uses compiled rules
  // must look at relation first, or it would take this for a rule that refuses every number.
  EXPECT_TRUE(compiled->pass.none());
  EXPECT_EQ(compiled->title, "上期同号");
  EXPECT_TRUE(compiled->soft);
  EXPECT_FALSE(engine::compile_rule({{"type", "relation"},
                                     {"ref", "trial"},
                                     {"metric", "same"},
                                     {"values", {"1"}},
                                     {"active", false}}));
  // Other rule types leave relation unset, and that is how the two sorts are told apart.
  EXPECT_FALSE(
      engine::compile_rule({{"type", "metric"}, {"metric", "sum"}, {"values", {"1"}}})->relation);

  const char* metrics[] = {"same", "place", "sum_diff", "span_diff"};
  // These cover no value at all, single values, impossible ones and the extremes. 27 is the
  // largest difference of two sums, 999 against 000, and therefore the highest bit a reachable
  // value needs.
  const json value_lists[] = {json::array(),
                              {"0"},
                              {"1", "3"},
                              {"0", "2", "5", "9", "27"},
                              {"3", "4", "5", "6", "7", "8", "9", "10"}};
  for (const char* metric : metrics) {
    for (const json& values : value_lists) {
      const auto test = engine::compile_rule(
          {{"type", "relation"}, {"ref", "trial"}, {"metric", metric}, {"values", values}});
      // An empty value list still gives a relation. Its set then passes nothing, in line with the
      // empty lists of metric rules.
      ASSERT_TRUE(test && test->relation);
      // The numbers to compare with include three equal digits at both ends of the range, one
      // pair, and three different digits with and without a leading zero.
      for (const int b : {0, 112, 509, 999, 47}) {
        SCOPED_TRACE(std::string(metric) + " " + values.dump() + " against " + std::to_string(b));
        // One compiled test is used for several numbers in turn, so a call must not leave anything
        // behind that changes the next.
        const engine::NumberSet pass = engine::relation_pass(*test->relation, b);
        for (int a = 0; a < engine::kNumberCount; ++a) {
          const int v = engine::relation_value(test->relation->metric, a, b);
          bool listed = false;
          // Listed values are compared as texts, which works because every list here holds plain
          // decimal texts. The expected answer thus doesn't depend on how the bits are stored.
          for (const json& value : values) listed = listed || value == std::to_string(v);
          ASSERT_EQ(pass.test(static_cast<std::size_t>(a)), listed) << a;
        }
      }
    }
  }
}

TEST(rules_test, relation_failures) {
  // The two missing fields are reported separately, each with the other one present. "sum" is a
  // known metric for ordinary rules but not for relations, so its message speaks of relation
  // metrics. No case lists values, which shows that the field isn't needed to reach these errors.
  const std::pair<json, const char*> cases[] = {
      {{{"type", "relation"}, {"metric", "same"}}, "类型为“relation”的规则缺少「ref」。"},
      {{{"type", "relation"}, {"ref", "trial"}}, "类型为“relation”的规则缺少「metric」。"},
      {{{"type", "relation"}, {"ref", "next"}, {"metric", "same"}},
       "「ref」的值“next”不是 trial 或 previous。"},
      {{{"type", "relation"}, {"ref", "trial"}, {"metric", "sum"}},
       "「metric」的值“sum”不是已知的关系指标。"},
  };
  for (const auto& [rule, message] : cases)
    EXPECT_THROW_MSG(engine::compile_rule(rule), engine::EngineError, message);
}

/*
 * Runs worked examples through the engine and compares the results with known answers. The checks
 * go from single features through compiled rules to whole evaluations and base sets, and end with
 * the sizes of the number tables. The first mismatch throws an EngineError that names the example,
 * so the summary text is returned only when every check has passed.
 */
#include "engine/self_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base_sets.h"
#include "engine/error.h"
#include "engine/evaluate.h"
#include "engine/numbers.h"
#include "engine/rules.h"

namespace engine {
namespace {

void expect(bool holds, const std::string& example) {
  if (!holds) throw EngineError("自检未通过：" + example);
}

// A metric is either a number or a text code; turning both into text lets one table hold all
// expected values.
std::string shown(const MetricValue& value) {
  if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
  return std::get<std::string>(value);
}

// Each case looks up the number's row in the feature table and reads one metric from it. For 090
// the digits are small, large, small, coded 1, 3, 1, hence "131".
void check_features() {
  struct Case {
    const char* num;
    const char* metric;
    const char* value;
  };
  static const Case kCases[] = {
      {"000", "sum", "0"},      {"000", "span", "0"},   {"123", "span", "2"},
      {"123", "tail", "6"},     {"123", "bms", "112"},  {"123", "road", "120"},
      {"123", "shape", "shun"}, {"123", "trend", "up"}, {"090", "bms", "131"},
      {"147", "road", "111"},   {"036", "road", "000"}, {"111", "ac", "1"},
      {"112", "ac", "2"},       {"124", "ac", "3"},     {"019", "shape", "shun"},
      {"089", "shape", "shun"}, {"132", "trend", "tu"}, {"321", "trend", "down"},
      {"555", "trend", "ping"}, {"102", "yy", "101"},
  };
  const auto& table = feat();
  for (const auto& c : kCases) {
    const auto value = metric_value(table[static_cast<std::size_t>(number_index(c.num))], c.metric);
    // The test for a value comes first: an unknown metric then fails the check instead of
    // dereferencing an empty optional.
    expect(value && shown(*value) == c.value,
           std::string(c.num) + " 的 " + c.metric + " 应为 " + c.value);
  }
}

// Whether `count` is the only count of the rule's type that passes `num`.
bool counted(json rule, const char* num, int count) {
  // Compiles the rule once for each count from 0 to 3 and demands a pass at `count` and a failure
  // at the other three. A rule that accepted every count would otherwise go unnoticed, and one
  // that doesn't compile gives false.
  bool only = true;
  for (int c = 0; c <= 3; ++c) {
    rule["counts"] = {c};
    const auto compiled = compile_rule(rule);
    only = only && compiled &&
           compiled->pass.test(static_cast<std::size_t>(number_index(num))) == (c == count);
  }
  return only;
}

// 123 contains both listed pairs, 12 and 23. In 112 all three digits belong to 12, which gives 3;
// with repeats collapsed only 1 and 2 remain, which gives 2.
void check_counts() {
  expect(counted({{"type", "any2"}, {"text", "12 23"}}, "123", 2),
         "123 在“12 23”中的两码个数应为 2");
  expect(counted({{"type", "dan_count"}, {"text", "12"}}, "112", 3),
         "112 对胆码 12 的匹配个数应为 3");
  expect(counted({{"type", "dan_count"}, {"text", "12"}, {"collapse", true}}, "112", 2),
         "112 对胆码 12 合并重复后的匹配个数应为 2");
}

// Wraps a rule in a payload of one page with no tolerance settings.
json one_rule(json rule) {
  return json{{"pages", json::array({json{{"id", "check"}, {"rules", json::array({rule})}}})}};
}

// The counts can be worked out by hand. Numbers containing a 1 are 1000 - 9 × 9 × 9 = 271. For the
// groups of 3, 3 and 4 digits, 216 numbers touch all three and 118 stay within one, leaving 666
// that touch exactly two.
void check_rules() {
  const std::vector<std::pair<json, long long>> cases = {
      {{{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}}, 1},
      {{{"type", "fushi"}, {"bai", "0"}, {"depths", {3}}}, 100},
      {{{"type", "kill_fushi"}, {"bai", "0"}}, 900},
      {{{"type", "pos2"}, {"pos", "ht"}, {"text", "123"}, {"unordered", false}}, 0},
      {{{"type", "break"}, {"groups", {"012", "345", "6789"}}, {"counts", {2}}}, 666},
      {{{"type", "dan"}, {"text", "1"}}, 271},
      {{{"type", "split"}, {"values", {1}}}, 328},
  };
  for (const auto& [rule, count] : cases) {
    expect(evaluate(one_rule(rule)).count == count,
           "单条件 " + rule.dump() + " 应留下 " + std::to_string(count) + " 注");
  }
}

void check_tolerance() {
  const ShrinkResult hard =
      evaluate(one_rule({{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}}));
  expect(hard.numbers == std::vector<std::string>{"000"}, "和值 0 的硬条件应只留下 000");

  // Two soft rules with at most one miss allowed: 000 meets both, 111 misses only the sum, and 001
  // misses both sum and span, so it must go.
  const json payload = {
      {"global_min", 0},
      {"global_max", 1},
      {"pages",
       {{{"id", "check"},
         {"tol_min", 0},
         {"tol_max", 1},
         {"rules",
          {{{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}, {"soft", true}},
           {{"type", "metric"}, {"metric", "span"}, {"values", {"0"}}, {"soft", true}}}}}}}};
  const NumberList numbers = evaluate(payload).numbers;
  const auto has = [&](const char* num) {
    return std::find(numbers.begin(), numbers.end(), num) != numbers.end();
  };
  expect(has("000") && has("111") && !has("001"), "容错 0-1 时应留下 000 和 111、去掉 001");
}

// Results are compared as whole lists, so order and repeats count too. The pool marked "kill" is
// taken away from the union instead of joining it.
void check_base_sets() {
  const json intersect = {{"method", "intersect"},
                          {"pools", {{{"text", "001 002 003"}}, {{"text", "002 003 004"}}}}};
  expect(process_base(intersect).numbers == std::vector<std::string>{"002", "003"},
         "大底 001 002 003 与 002 003 004 取交集应为 002 003");

  const json excluded = {{"method", "union"},
                         {"pools", {{{"text", "000 001"}}, {{"text", "001"}, {"kill", true}}}}};
  expect(process_base(excluded).numbers == std::vector<std::string>{"000"},
         "大底 000 001 过滤 001 应为 000");

  const json sets = {{"a", "001 002"}, {"b", "002 003"}, {"op", "a_sub_b"}};
  expect(process_sets(sets).numbers == std::vector<std::string>{"001"},
         "集合 001 002 减去 002 003 应为 001");
}

}  // namespace

std::string self_check() {
  check_features();
  check_counts();
  check_rules();
  check_tolerance();
  check_base_sets();
  const auto direct = all_numbers().size();
  const auto groups = all_groups().size();
  // Ignoring order there are 10 triples, 90 numbers with one pair and 120 with three different
  // digits, 220 in all.
  expect(direct == 1000 && groups == 220, "号码表应有直选 1000 注、组选 220 注");
  return "self_check ok direct " + std::to_string(direct) + " groups " + std::to_string(groups);
}

}  // namespace engine

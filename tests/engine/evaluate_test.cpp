/*
 * Runs whole JSON requests through evaluate and checks the surviving numbers, their text layout,
 * the notes and the check of a drawn number. Small builders assemble rules and pages for the
 * payloads. Two kinds of tolerance band run through the cases: a page counts the soft rules a
 * number fails, and a global band limits the total from the pages that join it. Values of a wrong
 * type are either passed over or refused with an exact message, and the tests fix which.
 */
#include "engine/evaluate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/error.h"
#include "expect_throw_msg.h"

using engine::evaluate;
using engine::json;
using Strings = std::vector<std::string>;

namespace {

// A hard rule drops a number that fails it; a soft one only adds one to the failure count that the
// bands judge.
json metric_rule(const char* metric, const json& values, bool soft = false) {
  return {{"type", "metric"}, {"metric", metric}, {"values", values}, {"soft", soft}};
}

// In a braced json literal a lone element can be taken as a copy of itself, and pairs that start
// with a string become an object. Going through a vector makes the result an array whatever it
// holds.
json list_of(std::vector<json> items) { return items; }

// The bounds are json so that tests can pass text such as "x". The default band 0 to 0 allows no
// soft failure, which makes a soft rule as strict as a hard one.
json page(const std::vector<json>& rules, json band_min = 0, json band_max = 0, bool join = true) {
  return {{"enabled", true},
          {"join_global", join},
          {"tol_min", band_min},
          {"tol_max", band_max},
          {"rules", rules}};
}

// 000 fails neither rule, 111 fails one (sum 3, span 0) and 001 fails both (sum 1, span 1), so the
// band 0 to 1 keeps the ten numbers with three equal digits.
json sum_and_span_page() {
  return page({metric_rule("sum", {"0"}, true), metric_rule("span", {"0"}, true)}, 0, 1);
}

}  // namespace

TEST(evaluate_test, empty_payload) {
  const auto direct = evaluate(json::object());
  EXPECT_EQ(direct.count, 1000);
  EXPECT_EQ(direct.direct_count, 1000);
  EXPECT_EQ(direct.numbers, engine::all_numbers());
  EXPECT_TRUE(direct.notes.empty());
  EXPECT_FALSE(direct.verify);
  // Twenty numbers to a line by default: 60 digits, 19 spaces and the line break make 80
  // characters.
  EXPECT_EQ(direct.text.substr(0, 80),
            "000 001 002 003 004 005 006 007 008 009 010 011 012 013 014 015 016 017 018 019\n");

  const auto group = evaluate({{"mode", "group"}});
  // Order is ignored in group mode: 10 triples, 90 with a pair and 120 with three different digits
  // make 220. direct_count still counts the orderings.
  EXPECT_EQ(group.count, 220);
  EXPECT_EQ(group.direct_count, 1000);
  EXPECT_EQ(group.numbers, engine::all_groups());
}

// Bounds in the wrong order are swapped, but negative ones are taken as they are, so zero failures
// never fit -2 to -1. A page that does not join counts towards its own band only: 999 numbers fail
// the sum rule once, fit 1 to 1 and still pass the global 0 to 0. A kill rule without text
// compiles to nothing, so its page's bounds "x" and "y" are not read.
TEST(evaluate_test, tolerance_bands) {
  struct Case {
    const char* name;
    json payload;
    Strings survivors;  // all when empty and `count` given
    long long count;
  };
  const json hard_sum = page({metric_rule("sum", {"0"})});
  const json soft_sum_1_1 = page({metric_rule("sum", {"0"}, true)}, 1, 1, false);
  // clang-format off
  const Case cases[] = {
      {"one hard rule", {{"pages", list_of({hard_sum})}}, {"000"}, 1},
      {"soft within global 0-1",
       {{"global_max", 1}, {"pages", list_of({sum_and_span_page()})}},
       {"000", "111", "222", "333", "444", "555", "666", "777", "888", "999"},
       10},
      {"global band 0-0", {{"pages", list_of({sum_and_span_page()})}}, {"000"}, 1},
      {"page 1-1 not joining", {{"pages", list_of({soft_sum_1_1})}}, {}, 999},
      {"global 1-1 without pages", {{"global_min", 1}, {"global_max", 1}}, {}, 0},
      {"reversed global band",
       {{"global_min", 1}, {"global_max", 0}, {"pages", list_of({sum_and_span_page()})}},
       {},
       10},
      {"reversed page band",
       {{"global_max", 5}, {"pages", list_of({page({metric_rule("sum", {"0"}, true)}, 1, 0)})}},
       {},
       1000},
      {"page minimum needs failures",
       {{"global_max", 5}, {"pages", list_of({page({metric_rule("sum", {"0"}, true)}, 1, 2)})}},
       {},
       999},
      {"negative band",
       {{"pages", list_of({page({metric_rule("sum", {"0"}, true)}, -2, -1)})}},
       {},
       0},
      {"disabled page",
       {{"pages",
         list_of({{{"enabled", false}, {"rules", list_of({metric_rule("sum", {"0"})})}}})}},
       {},
       1000},
      {"page without compiled rule",
       {{"global_min", 0}, {"pages", list_of({page({{{"type", "kill"}}}, "x", "y")})}},
       {},
       1000},
      {"empty-text bounds",
       {{"per_line", ""},
        {"global_min", ""},
        {"pages", list_of({page({metric_rule("sum", {"0"})}, "", 0)})}},
       {"000"},
       1},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto result = evaluate(c.payload);
    EXPECT_EQ(result.count, c.count) << c.name;
    if (!c.survivors.empty()) {
      EXPECT_EQ(result.numbers, c.survivors) << c.name;
    }
  }
  const auto soft = evaluate({{"global_max", 1}, {"pages", list_of({sum_and_span_page()})}});
  // The result is in ascending order, and 001 to 110 fail both rules, so 111 comes straight after
  // 000.
  EXPECT_EQ(soft.numbers[1], "111");
  EXPECT_EQ(std::count(soft.numbers.begin(), soft.numbers.end(), "001"), 0);
}

// The mask replaces the full 1000 as the starting numbers and comes back sorted. In group mode 123
// and 321 fold into one, while direct_count keeps both orderings.
TEST(evaluate_test, mask) {
  const json mask = {"321", "123"};
  EXPECT_EQ(evaluate({{"mask", mask}}).numbers, (Strings{"123", "321"}));
  const auto group = evaluate({{"mask", mask}, {"mode", "group"}});
  EXPECT_EQ(group.count, 1);
  EXPECT_EQ(group.direct_count, 2);
  EXPECT_EQ(group.numbers, Strings{"123"});
  // None of these entries is a text of three digits, not even the JSON number 123. The mask still
  // counts as given, so nothing survives instead of all 1000.
  const auto junk = evaluate({{"mask", {"12", 123, "abc", nullptr}}, {"prize", "123"}});
  EXPECT_EQ(junk.count, 0);
  EXPECT_EQ(junk.verify->failed, Strings{"不在大底结果中"});
  EXPECT_FALSE(junk.verify->kept);
}

// A note counts what its rule alone leaves of all 1000 numbers, not of the mask: the sum rule
// leaves 1 although 123 fails it, and the tail kill leaves 900. Without a title, a metric rule is
// named by its type and a metric_kill rule by its metric.
TEST(evaluate_test, notes) {
  const json payload = {
      {"show_notes", true},
      {"mask", {"123"}},
      {"pages",
       {page({metric_rule("sum", {"0"}), {{"type", "kill"}, {"text", ""}}}),
        page({{{"type", "metric_kill"}, {"metric", "tail"}, {"values", {"0"}}, {"soft", true}}}, 0,
             1)}}};
  const auto result = evaluate(payload);
  ASSERT_EQ(result.notes.size(), 2u);
  EXPECT_EQ(result.notes[0].title, "metric");
  EXPECT_EQ(result.notes[0].count, 1);
  EXPECT_FALSE(result.notes[0].soft);
  EXPECT_EQ(result.notes[1].title, "tail");
  EXPECT_EQ(result.notes[1].count, 900);
  EXPECT_TRUE(result.notes[1].soft);
  EXPECT_TRUE(evaluate({{"pages", payload["pages"]}}).notes.empty());
}

// The prize is its first three digits, full-width ones included; with fewer there is no check at
// all. A soft failure is listed even when the bands tolerate it. The global message is added only
// if no page rejected the number. A number below a page's minimum is dropped with nothing listed:
// 000 passes the sum rule, so its 0 failures miss 1 to 1.
TEST(evaluate_test, draw_check) {
  struct Case {
    const char* name;
    json payload;
    std::optional<std::string> number;
    bool kept;
    Strings failed;
  };
  const json soft_sum = {
      {"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}, {"soft", true}, {"title", "和值"}};
  const json hard_span = {
      {"type", "metric"}, {"metric", "span"}, {"values", {"0"}}, {"title", "跨度"}};
  // clang-format off
  const Case cases[] = {
      {"two digits", {{"prize", "12"}}, std::nullopt, false, {}},
      {"separated digits", {{"prize", "1-2-3"}}, "123", true, {}},
      {"full-width digits",
       {{"prize",
         "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"
         "4"}},
       "123",
       true,
       {}},
      {"number prize", {{"prize", 456}}, "456", true, {}},
      {"tolerated soft failure",
       {{"prize", "111"}, {"global_max", 1}, {"pages", list_of({page({soft_sum}, 0, 1)})}},
       "111",
       true,
       {"和值（容错）"}},
      {"page band 1-1 passed by all",
       {{"prize", "000"}, {"global_max", 1}, {"pages", list_of({page({soft_sum}, 1, 1)})}},
       "000",
       false,
       {}},
      {"global entry",
       {{"prize", "111"}, {"pages", list_of({page({soft_sum}, 0, 1)})}},
       "111",
       false,
       {"和值（容错）", "总容错 1 不在 0-0"}},
      {"order and no global entry after a rejecting page",
       {{"prize", "123"},
        {"mask", {"000"}},
        {"global_min", 3},
        {"global_max", 2},
        {"pages", list_of({page({hard_span, soft_sum}, 0, 1), page({soft_sum}, 0, 0)})}},
       "123",
       false,
       {"不在大底结果中", "跨度", "和值（容错）", "和值（容错）"}},
      {"global band swapped in text",
       {{"prize", "000"}, {"global_min", 3}, {"global_max", 2}},
       "000",
       false,
       {"总容错 0 不在 2-3"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto result = evaluate(c.payload);
    ASSERT_EQ(result.verify.has_value(), c.number.has_value()) << c.name;
    if (!c.number) continue;
    EXPECT_EQ(result.verify->number, *c.number) << c.name;
    EXPECT_EQ(result.verify->kept, c.kept) << c.name;
    EXPECT_EQ(result.verify->failed, c.failed) << c.name;
    // The check works out kept for one number; it must agree with whether that number is in the
    // result list.
    const bool survives =
        std::find(result.numbers.begin(), result.numbers.end(), *c.number) != result.numbers.end();
    EXPECT_EQ(survives, c.kept) << c.name;
  }
}

TEST(evaluate_test, output_options) {
  const json mask = {"000", "001", "012", "013"};
  const auto classified = evaluate({{"mask", mask}, {"classify", true}, {"per_line", 2}});
  EXPECT_EQ(classified.text, "【豹子】1\n000\n\n【组三】1\n001\n\n【组六】2\n012 013");
  EXPECT_EQ(engine::to_json(classified.groups).dump(),
            R"({"bao":["000"],"zu3":["001"],"zu6":["012","013"]})");
  // Given straight to format_numbers, a width of 0 puts one number on each line. Here 0 and null
  // act as if no width were given, while -5 does give one per line.
  const std::pair<json, std::string> per_line[] = {
      {0, "000 001 012 013"},
      {-5, "000\n001\n012\n013"},
      {"3", "000 001 012\n013"},
      {nullptr, "000 001 012 013"},
  };
  for (const auto& [value, text] : per_line)
    EXPECT_EQ(evaluate({{"mask", mask}, {"per_line", value}}).text, text);
  EXPECT_EQ(evaluate({{"mask", mask}, {"mode", "other"}}).count, 4);
  EXPECT_EQ(evaluate({{"mask", mask}, {"mode", ""}}).count, 4);
}

// A value that is not an integer within 64 bits is refused with its field and text, so 1.5 is not
// cut to 1. An empty global_max or tol_max is an error, although an empty minimum passes in
// tolerance_bands. Pages are counted from 1 in the message.
TEST(evaluate_test, failures) {
  struct Case {
    json payload;
    const char* message;
  };
  // A page's band is read only when the page has a rule that compiles, so the cases for bad bounds
  // need this one.
  const json rule = metric_rule("sum", {"0"});
  // clang-format off
  const Case cases[] = {
      {{{"per_line", "abc"}}, "「per_line」的值“abc”不是整数。"},
      {{{"global_max", ""}}, "「global_max」的值“”不是整数。"},
      {{{"global_min", 1.5}}, "「global_min」的值“1.5”不是整数。"},
      {{{"global_max", "99999999999999999999"}},
       "「global_max」的值“99999999999999999999”不是整数。"},
      {{{"pages", list_of({page({rule}, "x", 0)})}}, "「tol_min」的值“x”不是整数。"},
      {{{"pages", list_of({page({rule}, 0, "")})}}, "「tol_max」的值“”不是整数。"},
      {{{"pages", list_of({page({metric_rule("nope", {"1"})})})}},
       "「metric」的值“nope”不是已知的指标。"},
      {{{"pages", list_of({"common"})}}, "「pages」的第 1 项不是一个 JSON 对象。"},
      {json::array(), "缩水请求不是一个 JSON 对象。"},
      {json("text"), "缩水请求不是一个 JSON 对象。"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_THROW_MSG(evaluate(c.payload), engine::EngineError, c.message);
  // Bands of pages that take no part are never read.
  EXPECT_NO_THROW(evaluate(
      {{"pages", list_of({{{"enabled", false}, {"tol_min", "x"}, {"rules", list_of({rule})}}})}}));
}

// Wrong types in these places are passed over instead of refused. One prize mixes invalid UTF-8
// with 100001 digits, and the last payload takes both ends of the 64-bit range, where plain
// arithmetic could overflow.
TEST(evaluate_test, hostile_payloads) {
  const json payloads[] = {
      {{"pages", "all"}},
      {{"pages", list_of({{{"rules", "x"}}})}},
      {{"pages", list_of({{{"rules", list_of({1, "x", nullptr, json::array()})}}})}},
      {{"mode", json::array()}, {"classify", "yes"}, {"show_notes", 3}, {"prize", {1, 2, 3}}},
      {{"mask", "123"},
       {"prize", std::string("\xFF\xC0"
                             "9") +
                     std::string(100000, '8')}},
      {{"per_line", 9223372036854775807LL}, {"global_min", -9223372036854775807LL - 1}},
  };
  for (const auto& p : payloads) {
    // The result is serialised too, with invalid bytes replaced, because dump would otherwise
    // throw on text that is not UTF-8.
    EXPECT_NO_THROW({
      const auto result = evaluate(p);
      (void)engine::to_json(result).dump(-1, ' ', false, json::error_handler_t::replace);
    }) << p.dump().substr(0, 200);
  }
  EXPECT_EQ(evaluate({{"prize", {1, 2, 3}}}).verify->number, "123");
}

// verify appears only when a prize was read, and then stands before numbers. Keys are compared in
// order, so a JSON type that sorts them would fail. The note counts 3 for 001, 010 and 100.
TEST(evaluate_test, to_json_fields) {
  const auto without = engine::to_json(evaluate({{"mask", {"001"}}}));
  Strings keys;
  for (const auto& [key, value] : without.items()) keys.push_back(key);
  EXPECT_EQ(keys, (Strings{"count", "direct_count", "text", "groups", "notes", "numbers"}));
  const auto with =
      engine::to_json(evaluate({{"mask", {"001"}},
                                {"prize", "001"},
                                {"show_notes", true},
                                {"pages", list_of({page({metric_rule("sum", {"1"})})})}}));
  EXPECT_EQ(with.dump(), R"({"count":1,"direct_count":1,"text":"001","groups":{"all":["001"]},)"
                         R"("notes":[{"title":"metric","soft":false,"count":3}],)"
                         R"("verify":{"number":"001","kept":true,"failed":[]},"numbers":["001"]})");
}

TEST(evaluate_test, max_request_fixture) {
  std::ifstream in(QINGSHU_FIXTURES "/max_request.json");
  ASSERT_TRUE(in);
  const json payload = json::parse(in);
  const auto result = evaluate(payload);
  EXPECT_EQ(result.notes.size(), 61u);  // every rule but the two switched off
  EXPECT_EQ(result.count, static_cast<long long>(result.numbers.size()));
  ASSERT_TRUE(result.verify);
  EXPECT_EQ(result.verify->number, "123");
}

namespace {

json relation_rule(const char* title, const char* ref, const char* metric, const json& values,
                   bool soft = false) {
  return {{"type", "relation"}, {"ref", ref},     {"metric", metric},
          {"values", values},   {"title", title}, {"soft", soft}};
}

// Messages about a missing reference quote this title, and a page without one is named the same.
json relation_page(const std::vector<json>& rules, int tol_min = 0, int tol_max = 0) {
  json out = page(rules, tol_min, tol_max);
  out["title"] = "关系设定";
  return out;
}

}  // namespace

// Relation rules against the request's reference, through the page's and the global band.
TEST(evaluate_test, relation_rules) {
  // same counts digits shared in any place, while place wants them in the same place. A value of 3
  // therefore leaves the six orderings of 123 here and 409 alone in the next rule. Allowing one
  // failure of the two gives 6 + 1 = 7 numbers, allowing none gives 0.
  const json same3 = relation_rule("试机号同号", "trial", "same", {"3"}, true);
  const json place3 = relation_rule("上期对位", "previous", "place", {"3"}, true);
  struct Case {
    const char* name;
    json payload;
    long long count;
  };
  const json both = {{"trial", "123"}, {"previous", "409"}};
  // clang-format off
  const Case cases[] = {
      // The orderings of 123 share all three digits.
      {"same", {{"reference", both}, {"pages", {relation_page({same3})}}}, 6},
      {"read like prize", {{"reference", {{"trial", "试机 1-2-3 9"}}}, {"pages", {relation_page({same3})}}}, 6},
      {"one of two", {{"reference", both}, {"global_max", 2}, {"pages", {relation_page({same3, place3}, 0, 1)}}}, 7},
      {"both of two", {{"reference", both}, {"pages", {relation_page({same3, place3})}}}, 0},
      {"both, previous an ordering",
       {{"reference", {{"trial", "123"}, {"previous", "321"}}}, {"pages", {relation_page({same3, place3})}}}, 1},
      {"global band", {{"reference", both}, {"global_min", 1}, {"global_max", 1},
                       {"pages", {relation_page({same3, place3}, 0, 2)}}}, 7},
      {"sum moves by up to 1",
       {{"reference", {{"previous", "000"}}}, {"pages", {relation_page({relation_rule("上期和值差", "previous", "sum_diff", {0, 1})})}}},
       1 + 3},  // 000 and the orderings of 001
      {"page switched off", {{"pages", {{{"enabled", false}, {"rules", {same3}}}}}}, 1000},
      {"rule switched off", {{"pages", {relation_page({{{"type", "relation"}, {"ref", "trial"}, {"metric", "same"}, {"active", false}}})}}}, 1000},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.payload).count, c.count) << c.name;

  json prize = {{"reference", both}, {"prize", "124"}, {"pages", {relation_page({same3})}}};
  const auto check = evaluate(prize).verify;
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->kept);
  EXPECT_EQ(check->failed, Strings{"试机号同号（容错）"});
}

// A rule in use whose reference has fewer than three digits stops the whole evaluation by default,
// naming the page, the rule and the number it needs.
TEST(evaluate_test, missing_reference) {
  const json same = relation_rule("试机号同号", "trial", "same", {"3"});
  const json prev = relation_rule("上期同号", "previous", "same", {"0"});
  struct Case {
    const char* name;
    json reference;
    json page;
    const char* message;
    long long kept;  // passing over the missing reference, with the numbers of sum 6
  };
  // clang-format off
  const Case cases[] = {
      {"no reference", nullptr, relation_page({same}), "「关系设定」的「试机号同号」要用本期试机号，现在没有。", 28},
      {"two digits", {{"trial", "12"}, {"previous", "409"}}, relation_page({same}), "「关系设定」的「试机号同号」要用本期试机号，现在没有。", 28},
      {"empty previous", {{"trial", "123"}, {"previous", ""}}, relation_page({same, prev}), "「关系设定」的「上期同号」要用上期开奖号，现在没有。", 6},
      {"page without a title", {{"trial", "123"}}, page({prev}), "「关系设定」的「上期同号」要用上期开奖号，现在没有。", 28},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json payload = {{"pages", {c.page}}};
    if (!c.reference.is_null()) payload["reference"] = c.reference;
    EXPECT_THROW_MSG(evaluate(payload), engine::EngineError, c.message);
    // Deciding whether the conditions may be kept passes over the missing reference: the rule
    // is left out, every other condition still counts.
    json kept = payload;
    // 28 numbers have the sum 6. With the trial rule left out all 28 stay; when trial 123 is there
    // and only previous is missing, its six orderings remain, each with sum 6.
    kept["pages"].push_back(page({metric_rule("sum", {"6"})}));
    EXPECT_EQ(evaluate(kept, engine::MissingReference::pass_over).count, c.kept);
  }
  // A reference that is there is used all the same.
  const json both = {{"trial", "123"}, {"previous", "409"}};
  EXPECT_EQ(evaluate({{"reference", both}, {"pages", {relation_page({same})}}},
                     engine::MissingReference::pass_over)
                .count,
            6);
}

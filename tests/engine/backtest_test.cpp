/*
 * Runs the back-test over short draw histories worked out by hand and compares its totals, runs,
 * prizes, JSON text and error messages with the expected values. Small builders turn literals into
 * request JSON and draw lists. Many results are also replayed draw by draw through
 * engine::evaluate, so that the back-test and the single draw check cannot come to disagree. Draws
 * are listed from oldest to newest: current runs are counted at the end of the list, and a limit
 * on the number of draws keeps those at the end.
 */
#include "engine/backtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/error.h"
#include "engine/evaluate.h"
#include "engine/json_io.h"
#include "expect_throw_msg.h"

using engine::Draw;
using engine::json;
using Strings = std::vector<std::string>;

namespace {

// A draw passes when its metric is one of the values. Failing a hard rule drops the draw outright,
// while a failed soft rule is counted against the tolerance bands of the page and of the whole
// request. The metric also serves as the id.
json metric_rule(const char* title, const char* metric, const json& values, bool soft) {
  return {{"type", "metric"}, {"metric", metric}, {"id", metric},
          {"title", title},   {"soft", soft},     {"values", values}};
}

// The default band of 0 to 0 allows no soft failure on the page. Because the page joins the global
// band, its soft failures count there as well, so a draw has to satisfy both bands.
json page(const char* title, const std::vector<json>& rules, int tol_min = 0, int tol_max = 0) {
  return {{"id", "p"},          {"title", title},     {"enabled", true}, {"join_global", true},
          {"tol_min", tol_min}, {"tol_max", tol_max}, {"rules", rules}};
}

// The order is kept, since runs and previous draws depend on it. Numbers are plain integers, so 0
// stands for 000 and 12 for 012.
std::vector<Draw> draws_of(const std::vector<std::pair<const char*, int>>& list) {
  std::vector<Draw> out;
  for (const auto& [period, number] : list) out.push_back({period, number});
  return out;
}

// Every draw of a back-test says what evaluate's draw check says of its number.
void expect_same_as_draw_checks(const json& shrink, const engine::BacktestResult& result) {
  for (const auto& draw : result.results) {
    json payload = shrink;
    // The draw check takes its number as text, so the integer has to be written out with its
    // leading zeros.
    payload["prize"] = engine::number_text(draw.number);
    const auto check = engine::evaluate(payload).verify;
    ASSERT_TRUE(check);
    EXPECT_EQ(draw.exact, check->kept) << check->number;
    // In direct mode a draw is kept just when its own order passes. In group mode another ordering
    // may save it, so the two may differ there.
    if (!result.group_mode) {
      EXPECT_EQ(draw.kept, draw.exact) << check->number;
    }
    ASSERT_TRUE(draw.failed);
    EXPECT_EQ(*draw.failed, check->failed) << check->number;
  }
}

}  // namespace

TEST(backtest_test, small_histories) {
  // The last miss is given by its period, or by the number's text when the draw has no period,
  // which is why some answers below read 222 or 012.
  struct RuleAnswer {
    long long passed, miss_run;
    const char* last_miss;
  };
  // Rule answers are counted apart from the result. In the mask case 321 passes the sum rule but
  // is not in the mask, 123 passes both, and 456 is in the mask but has sum 15: the rule passed
  // twice while one draw was kept.
  struct Case {
    const char* name;
    json shrink;
    std::vector<std::pair<const char*, int>> draws;
    long long kept, longest_miss_run, current_miss_run;
    std::vector<RuleAnswer> rules;
  };
  // Of the numbers used with this rule, 123, 321 and 222 have digit sum 6. The first case
  // therefore runs pass, fail, pass, fail, fail: two kept, and a run of two misses that is both
  // the longest and the current one.
  const json hard_sum = metric_rule("和值", "sum", {"6"}, false);
  // Sum 0 fits 000 alone. On a page that allows one failure but does not join the global band and
  // demands at least one, 000 is dropped for failing nothing and 005 is kept for failing this
  // rule, although the rule itself counts 005 as its miss.
  const json soft_sum = metric_rule("和值", "sum", {"0"}, true);
  // Span 0 means three equal digits. With both soft rules and one failure allowed, 000 fails none,
  // 111 and 222 fail the sum only, and 001 and 012 fail both: three kept, with a longest run of
  // two misses. Without global_max the global band is 0 to 0, and 111 is dropped too.
  const json soft_span = metric_rule("跨度", "span", {"0"}, true);
  // clang-format off
  const Case cases[] = {
      {"one hard rule",
       {{"pages", {page("和值设定", {hard_sum})}}},
       {{"2026001", 123}, {"2026002", 0}, {"2026003", 222}, {"2026004", 111}, {"2026005", 555}},
       2,
       2,
       2,
       {{2, 2, "2026005"}}},
      {"soft rules within a page band and the global band",
       {{"global_max", 1}, {"pages", {page("常规条件", {soft_sum, soft_span}, 0, 1)}}},
       {{"", 0}, {"", 111}, {"", 1}, {"", 12}, {"", 222}},
       3,
       2,
       0,
       {{1, 4, "222"}, {3, 0, "012"}}},
      {"global band 0-0 tolerates no soft failure",
       {{"pages", {page("常规条件", {soft_sum, soft_span}, 0, 1)}}},
       {{"1", 0}, {"2", 111}},
       1,
       1,
       1,
       {{1, 1, "2"}, {2, 0, ""}}},
      {"page band 1-1 that does not join",
       {{"pages",
         {{{"title", "页"},
           {"join_global", false},
           {"tol_min", 1},
           {"tol_max", 1},
           {"rules", {soft_sum}}}}}},
       {{"", 0}, {"", 5}},
       1,
       1,
       0,
       {{1, 1, "005"}}},
      {"mask",
       {{"mask", {"123", "456"}}, {"pages", {page("和值设定", {hard_sum})}}},
       {{"", 321}, {"", 123}, {"", 456}},
       1,
       1,
       1,
       {{2, 1, "456"}}},
      {"disabled page and page without rules take no part",
       {{"pages",
         {{{"enabled", false}, {"rules", {hard_sum}}},
          page("空", {{{"type", "kill"}, {"text", ""}}})}}},
       {{"", 1}, {"", 2}},
       2,
       0,
       0,
       {}},
      {"no draws", {{"pages", {page("和值设定", {hard_sum})}}}, {}, 0, 0, 0, {{0, 0, ""}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = engine::backtest(c.shrink, draws_of(c.draws));
    EXPECT_EQ(result.draws, static_cast<long long>(c.draws.size()));
    EXPECT_EQ(result.kept, c.kept);
    EXPECT_EQ(result.longest_miss_run, c.longest_miss_run);
    EXPECT_EQ(result.current_miss_run, c.current_miss_run);
    // The sizes are asserted before the loop, since a shorter list would be read past its end.
    // This also shows that disabled pages and empty rules leave no entry behind.
    ASSERT_EQ(result.rules.size(), c.rules.size());
    for (std::size_t r = 0; r < c.rules.size(); ++r) {
      EXPECT_EQ(result.rules[r].passed, c.rules[r].passed) << r;
      EXPECT_EQ(result.rules[r].miss_run, c.rules[r].miss_run) << r;
      EXPECT_EQ(result.rules[r].last_miss, c.rules[r].last_miss) << r;
    }
    // There is one result per draw, in the order given, whether or not the draw was kept.
    ASSERT_EQ(result.results.size(), c.draws.size());
    for (std::size_t d = 0; d < c.draws.size(); ++d) {
      EXPECT_EQ(result.results[d].period, c.draws[d].first);
      EXPECT_EQ(result.results[d].number, c.draws[d].second);
    }
    expect_same_as_draw_checks(c.shrink, result);
  }
}

TEST(backtest_test, rules_follow_the_notes) {
  // The notes of evaluate decide which rules are listed and in what order. Two pages and a mix of
  // hard and soft rules show that the back-test lists them the same way, page after page.
  const json shrink = {
      {"show_notes", true},
      {"pages",
       {page("常规条件",
             {metric_rule("和值", "sum", {"6"}, true), metric_rule("跨度", "span", {"2"}, false)},
             0, 1),
        page("形态设定", {{{"type", "dan"}, {"text", "1"}, {"soft", true}}})}}};
  // One draw is enough, since only the rules' titles, pages and kinds are compared.
  const auto result = engine::backtest(shrink, draws_of({{"", 123}}));
  const auto notes = engine::evaluate(shrink).notes;
  ASSERT_EQ(result.rules.size(), notes.size());
  for (std::size_t r = 0; r < notes.size(); ++r) {
    EXPECT_EQ(result.rules[r].title, notes[r].title);
    EXPECT_EQ(result.rules[r].soft, notes[r].soft);
  }
  EXPECT_EQ(result.rules[0].page, "常规条件");
  EXPECT_EQ(result.rules[2].page, "形态设定");
  // The rule was given no title, so its type stands in for one.
  EXPECT_EQ(result.rules[2].title, "dan");
}

TEST(backtest_test, prizes_by_mode) {
  const std::vector<Draw> draws = draws_of({{"", 123}, {"", 112}, {"", 0}, {"", 456}});
  // With a mask and no rules, the four numbers are the whole result, and the prizes depend on
  // nothing else.
  const json only = {{"mask", {"123", "321", "112", "000"}}};
  const engine::Prizes prizes;  // 1040, 346, 173
  // In group mode 123 and 321 are one ticket, so four numbers make three. The triple 000 still
  // counts as a ticket but wins no group prize, and 456 is not held in either mode.
  struct Case {
    const char* mode;
    long long count;
    std::vector<long long> paid;
    long long prize;
  };
  // clang-format off
  const Case cases[] = {
      {"direct", 4, {1040, 1040, 1040, 0}, 3 * 1040},
      {"group", 3, {173, 346, 0, 0}, 173 + 346},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    json shrink = only;
    shrink["mode"] = c.mode;
    const auto result = engine::backtest(shrink, draws);
    EXPECT_EQ(result.count, c.count);
    // The direct count ignores the mode: it stays at the four numbers even where they make three
    // tickets.
    EXPECT_EQ(result.direct_count, 4);
    for (std::size_t d = 0; d < draws.size(); ++d)
      EXPECT_EQ(engine::draw_prize(result, result.results[d], prizes), c.paid[d]) << d;
    const auto summary = engine::summarize(result, prizes);
    // A ticket costs 2 and is bought for each of the four draws. In group mode that is 6 a draw
    // and 24 in all, so winnings of 173 + 346 = 519 leave 495.
    EXPECT_EQ(summary.cost_per_draw, c.count * 2);
    EXPECT_EQ(summary.cost, c.count * 2 * 4);
    EXPECT_EQ(summary.prize, c.prize);
    EXPECT_EQ(summary.net, c.prize - c.count * 8);
  }
  // Prizes are passed in when summing up, so they can be changed without running the back-test
  // again. 112 and 121 form one group ticket, which wins the pair prize of 30 on both draws: 60.
  const engine::Prizes edited{100, 30, 10};
  // A group ticket wins whichever ordering is drawn.
  const auto group = engine::backtest(json{{"mode", "group"}, {"mask", {"112", "121"}}},
                                      draws_of({{"", 121}, {"", 211}}));
  EXPECT_EQ(engine::summarize(group, edited).prize, 60);
}

TEST(backtest_test, group_mode_counts_every_ordering) {
  // 百位定胆 1: in group mode the result holds 123, so a drawn 213 wins a group ticket.
  const json rule = {{"type", "pos_keep"}, {"pos", 0}, {"text", "1"}, {"title", "百位定胆"}};
  // In group mode a draw is kept if it has a 1 anywhere, as some ordering then puts it first: that
  // holds for six of these. In direct mode the 1 must come first, which leaves 123, 111 and 109.
  const auto draws = draws_of({{"2026001", 123},
                               {"2026002", 213},
                               {"2026003", 456},
                               {"2026004", 111},
                               {"2026005", 221},
                               {"2026006", 332},
                               {"2026007", 109},
                               {"2026008", 901},
                               {"2026009", 0},
                               {"2026010", 555}});
  // The longest run of misses changes with the mode as well. In direct mode 901 fails and joins
  // 000 and 555 to make three; in group mode it is kept, and the last run is two.
  struct Case {
    const char* mode;
    long long kept;
    std::vector<bool> kept_each;
    long long passed, longest_miss_run, current_miss_run;
  };
  // clang-format off
  const Case cases[] = {
      {"group", 6, {true, true, false, true, true, false, true, true, false, false}, 6, 2, 2},
      {"direct", 3, {true, false, false, true, false, false, true, false, false, false}, 3, 3, 3},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const json shrink = {{"mode", c.mode}, {"pages", {page("常规条件", {rule})}}};
    const auto result = engine::backtest(shrink, draws);
    expect_same_as_draw_checks(shrink, result);
    EXPECT_EQ(result.kept, c.kept);
    for (std::size_t d = 0; d < draws.size(); ++d)
      EXPECT_EQ(result.results[d].kept, c.kept_each[d]) << d;
    ASSERT_EQ(result.rules.size(), 1u);
    // The rule's own count follows the mode too: in group mode it passes a draw when an ordering
    // of the digits satisfies it.
    EXPECT_EQ(result.rules[0].passed, c.passed);
    EXPECT_EQ(result.rules[0].miss_run, c.current_miss_run);
    EXPECT_EQ(result.rules[0].last_miss, "2026010");
    EXPECT_EQ(result.longest_miss_run, c.longest_miss_run);
    EXPECT_EQ(result.current_miss_run, c.current_miss_run);
  }
  // The drawn order's check still names the condition it fails.
  const auto group =
      engine::backtest({{"mode", "group"}, {"pages", {page("常规条件", {rule})}}}, draws);
  // 213 is kept because its ordering 123 passes, while the order actually drawn does not.
  EXPECT_TRUE(group.results[1].kept);
  EXPECT_FALSE(group.results[1].exact);
  EXPECT_EQ(*group.results[1].failed, Strings{"百位定胆"});
}

TEST(backtest_test, newest_draws_only) {
  // Sum 6 holds for 123 and 222 only: the rule's counts and runs show which draws were read.
  const json shrink = {{"pages", {page("和值设定", {metric_rule("和值", "sum", {"6"}, false)})}}};
  const auto draws = draws_of(
      {{"2026001", 123}, {"2026002", 0}, {"2026003", 222}, {"2026004", 111}, {"2026005", 555}});
  // Zero, a negative limit and one beyond the length of the list all mean the whole history. A
  // limit of 3 leaves 222, 111 and 555: one kept, then two misses.
  struct Case {
    long long last;
    const char* first_period;
    // Here the longest run of misses is the current one, for the rule as for the result.
    long long draws, kept, passed, miss_run;
  };
  // clang-format off
  const Case cases[] = {
      {0, "2026001", 5, 2, 2, 2},  {-3, "2026001", 5, 2, 2, 2}, {9, "2026001", 5, 2, 2, 2},
      {5, "2026001", 5, 2, 2, 2},  {4, "2026002", 4, 1, 1, 2},  {3, "2026003", 3, 1, 1, 2},
      {2, "2026004", 2, 0, 0, 2},  {1, "2026005", 1, 0, 0, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    const auto result = engine::backtest(shrink, draws, c.last);
    EXPECT_EQ(result.draws, c.draws);
    ASSERT_EQ(result.results.size(), static_cast<std::size_t>(c.draws));
    // The first period shows that draws are cut off at the old end, and the last that the newest
    // one stays.
    EXPECT_EQ(result.results.front().period, c.first_period);
    EXPECT_EQ(result.results.back().period, "2026005");
    EXPECT_EQ(result.kept, c.kept);
    EXPECT_EQ(result.longest_miss_run, c.miss_run);
    EXPECT_EQ(result.current_miss_run, c.miss_run);
    ASSERT_EQ(result.rules.size(), 1u);
    EXPECT_EQ(result.rules[0].passed, c.passed);
    EXPECT_EQ(result.rules[0].miss_run, c.miss_run);
    EXPECT_EQ(result.rules[0].last_miss, "2026005");
    expect_same_as_draw_checks(shrink, result);
  }

  // The request form reads "last" as the statistics request does.
  json request = {{"shrink", shrink}, {"draws", json::array()}, {"last", "2"}};
  for (const auto& draw : draws)
    request["draws"].push_back(
        {{"period", draw.period}, {"number", engine::number_text(draw.number)}});
  // The limit is given as text and still read as the number 2, which leaves the draws 111 and 555.
  const auto result = engine::backtest(request);
  EXPECT_EQ(result.draws, 2);
  EXPECT_EQ(result.results.front().period, "2026004");
  request["last"] = "";
  EXPECT_EQ(engine::backtest(request).draws, 5);
}

TEST(backtest_test, every_draw_matches_the_draw_check) {
  std::ifstream in(QINGSHU_FIXTURES "/max_request.json");
  // The fixture is read from disk, so a file that cannot be opened stops the test here and not in
  // the parser.
  ASSERT_TRUE(in);
  const json shrink = json::parse(in);
  std::vector<Draw> draws;
  // 7919 and 1000 have no common factor, so the numbers do not repeat within 1000 steps: 0, 919,
  // 838 and so on. The jumps mix passes and misses in a way that counting upwards would not.
  for (int i = 0; i < engine::kNumberCount; ++i)
    draws.push_back({std::to_string(2026000 + i), (i * 7919) % 1000});
  const auto result = engine::backtest(shrink, draws);
  expect_same_as_draw_checks(shrink, result);
  EXPECT_EQ(result.rules.size(), engine::evaluate(shrink).notes.size());
  // The total is added up again from the single draws, each true counting as 1.
  long long kept = 0;
  for (const auto& draw : result.results) kept += draw.kept;
  EXPECT_EQ(result.kept, kept);
  EXPECT_EQ(result.direct_count, engine::evaluate(shrink).direct_count);
}

TEST(backtest_test, request_and_json) {
  // Draws may come in several forms: digits with blanks between them, a plain integer, or
  // full-width digits. A period may be a number or be left out, in which case it is written back
  // as empty text.
  const json request = engine::parse_json(R"({"shrink": {"pages": [{"title": "和值设定", "rules": [
      {"type": "metric", "metric": "sum", "values": ["6"], "title": "和值"}]}]},
    "draws": [{"period": "2026001", "number": "1 2 3"}, {"number": 555}, {"period": 2026003, "number": "０００"}]})");
  const auto result = engine::backtest(request);
  // The whole text is compared, so the names and order of the keys are fixed as well as the
  // values. 123 passes while 555 and 000 fail, which gives one kept and a current run of two
  // misses.
  EXPECT_EQ(
      engine::to_json(result).dump(),
      R"({"draws":3,"skipped":0,"kept":1,"kept_run":0,"max_kept_run":1,"miss_run":2,"max_miss_run":2,)"
      R"("rules":[{"title":"和值","soft":false,"passed":1,"miss_run":2,"max_miss_run":2,"run":0,"max_run":1,"last_miss":"2026003"}],)"
      R"("results":[{"period":"2026001","number":"123","kept":true,"failed":[]},)"
      R"({"period":"","number":"555","kept":false,"failed":["和值"]},)"
      R"({"period":"2026003","number":"000","kept":false,"failed":["和值"]}]})");
}

TEST(backtest_test, bad_requests) {
  // The cases also fix the order of the checks. Bad draws and a bad limit are reported although
  // the shrink request is absent too; that is reported once the draws are found to be in order.
  // Items are counted from 1 in the messages.
  struct Case {
    json request;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {json::array(), "回测请求不是一个 JSON 对象。"},
      {{{"draws", {"123"}}}, "「draws」的第 1 项不是一个 JSON 对象。"},
      {{{"draws", {{{"number", "123"}}, {{"number", "12"}}}}},
       "「draws」的第 2 项的号码“12”不足三位数字。"},
      {{{"draws", json::array()}}, "缩水请求不是一个 JSON 对象。"},
      {{{"shrink", {{"global_max", "x"}}}}, "「global_max」的值“x”不是整数。"},
      {{{"draws", json::array()}, {"last", -1}},
       "「last」要填 0 或更大的整数；0 或不填表示全部开奖历史。"},
      {{{"draws", json::array()}, {"last", 1.5}}, "「last」的值“1.5”不是整数。"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_THROW_MSG(engine::backtest(c.request), engine::EngineError, c.message);
  // This form takes draws that are already numbers, so no text is parsed and the range has to be
  // checked separately; 1000 is the first value beyond it.
  EXPECT_THROW_MSG(engine::backtest(json::object(), {{"", 1000}}), engine::EngineError,
                   "开奖号的序号 1000 不在 0–999 之间。");
}

namespace {

// The reference is either the previous draw or the draw's trial number. The metric "same" is about
// shared digits and "place" about digits that agree position by position; values may be given as
// text or as integers.
json relation_rule(const char* title, const char* ref, const char* metric, const json& values) {
  return {
      {"type", "relation"}, {"ref", ref}, {"metric", metric}, {"title", title}, {"values", values}};
}

// Each checked draw says what evaluate says of its number against its own reference.
void expect_same_as_evaluate(const json& shrink, const std::vector<Draw>& draws,
                             const engine::BacktestResult& result) {
  for (const auto& checked : result.results) {
    // A checked draw is found again by its period, so the periods in the list must be unique.
    const auto at = std::find_if(draws.begin(), draws.end(),
                                 [&](const Draw& d) { return d.period == checked.period; });
    ASSERT_NE(at, draws.end());
    json payload = shrink;
    payload["prize"] = engine::number_text(checked.number);
    // The previous number comes from the full list, not from the results, where skipped draws are
    // absent. The first draw has no predecessor and gets an empty text.
    payload["reference"] = {
        {"trial", at->trial},
        {"previous", at == draws.begin() ? "" : engine::number_text((at - 1)->number)}};
    const auto evaluated = engine::evaluate(payload);
    SCOPED_TRACE(checked.period);
    // The reference changes from draw to draw, and with it the set of numbers that pass, so the
    // ticket count has to be compared for each draw separately.
    EXPECT_EQ(checked.tickets, evaluated.count);
    EXPECT_EQ(checked.exact, evaluated.verify->kept);
    ASSERT_TRUE(checked.failed);
    EXPECT_EQ(*checked.failed, evaluated.verify->failed);
  }
}

}  // namespace

// Streaks worked by hand: the rule passes P P P F P F F P.
TEST(backtest_test, streaks) {
  // The digit sums are 6, 6, 6, 3, 6, 0, 27 and 6. The longest run of passes is therefore three,
  // the longest run of misses two, and the last draw starts a new run of one.
  const json shrink = {{"pages", {page("和值设定", {metric_rule("和值", "sum", {"6"}, false)})}}};
  const auto result = engine::backtest(shrink, draws_of({{"1", 123},
                                                         {"2", 15},
                                                         {"3", 600},
                                                         {"4", 111},
                                                         {"5", 222},
                                                         {"6", 0},
                                                         {"7", 999},
                                                         {"8", 402}}));
  EXPECT_EQ(result.kept, 5);
  EXPECT_EQ(result.current_kept_run, 1);
  EXPECT_EQ(result.longest_kept_run, 3);
  EXPECT_EQ(result.current_miss_run, 0);
  EXPECT_EQ(result.longest_miss_run, 2);
  ASSERT_EQ(result.rules.size(), 1u);
  const auto& rule = result.rules[0];
  EXPECT_EQ(rule.passed, 5);
  EXPECT_EQ(rule.miss_run, 0);
  EXPECT_EQ(rule.max_miss_run, 2);
  EXPECT_EQ(rule.run, 1);
  EXPECT_EQ(rule.max_run, 3);
  // The last miss stays on record after a later draw has passed and set the current run of misses
  // back to 0.
  EXPECT_EQ(rule.last_miss, "7");
  // 28 numbers have digit sum 6, and they are bought for each of the eight draws.
  EXPECT_EQ(result.tickets, 28 * 8);
}

// Each draw is checked against its own 试机号 and the draw given before it.
TEST(backtest_test, per_draw_references) {
  // The last field is the trial number. The third draw has none, so rules on the trial number skip
  // it, but it still serves as the previous number of the fourth.
  const std::vector<Draw> draws = {{"2026001", 123, "", "321"},
                                   {"2026002", 456, "", "654"},
                                   {"2026003", 461, "", ""},
                                   {"2026004", 789, "", "012"},
                                   {"2026005", 780, "", "335"}};
  // The five rule figures belong to the first rule of the request. Draws whose reference is absent
  // count as skipped and enter neither the number of draws nor the runs.
  struct Case {
    const char* name;
    json shrink;
    long long last;
    Strings periods;  // the draws checked
    long long skipped, kept;
    long long passed, miss_run, max_miss_run, run, max_run;
    const char* last_miss;
  };
  // Passes when no digit is shared. Over the whole list 456 passes against 123, 461 fails against
  // 456, 789 passes against 461 and 780 fails against 789, so no run is longer than one.
  const json prev_none = relation_rule("上期同号", "previous", "same", {"0"});
  // Passes when at least one digit is shared, the opposite of the rule above. The four draws with
  // a trial number give two passes and then two misses.
  const json trial_any = relation_rule("试机号同号", "trial", "same", {1, 2, 3});
  // All three places must agree, so in direct mode 123 would fail against 321. In group mode its
  // ordering 321 passes.
  const json trial_exact = relation_rule("试机号对位", "trial", "place", {"3"});
  const auto shrink = [](const json& rule, const char* mode = "direct") {
    return json{{"mode", mode}, {"pages", {page("关系设定", {rule})}}};
  };
  // clang-format off
  const Case cases[] = {
      // 461 shares 4 and 6 with 456, 789 none with 461, 780 two with 789; the first draw
      // of the newest three is checked against 456, which lies before them.
      {"previous, newest three", shrink(prev_none), 3, {"2026003", "2026004", "2026005"},
       0, 1, 1, 1, 1, 0, 1, "2026005"},
      // Only the first draw of the list has no previous: 456 shares nothing with 123.
      {"previous, all", shrink(prev_none), 0, {"2026002", "2026003", "2026004", "2026005"},
       1, 2, 2, 1, 1, 0, 1, "2026005"},
      // Draws without a 试机号 are skipped; 456 shares all with 654, 789 none with 012,
      // 780 none with 335.
      {"trial", shrink(trial_any), 0, {"2026001", "2026002", "2026004", "2026005"},
       1, 2, 2, 2, 2, 0, 2, "2026005"},
      // In group mode a draw is kept when some ordering passes: 456 as 654, 123 as 321.
      {"trial in group mode", shrink(trial_exact, "group"), 0,
       {"2026001", "2026002", "2026004", "2026005"}, 1, 2, 2, 2, 2, 0, 2, "2026005"},
      {"both", json{{"pages", {page("关系设定", {prev_none, trial_any}, 0, 0)}}}, 0,
       {"2026002", "2026004", "2026005"}, 2, 1, 2, 1, 1, 0, 2, "2026005"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = engine::backtest(c.shrink, draws, c.last);
    Strings periods;
    for (const auto& draw : result.results) periods.push_back(draw.period);
    EXPECT_EQ(periods, c.periods);
    EXPECT_EQ(result.draws, static_cast<long long>(c.periods.size()));
    EXPECT_EQ(result.skipped, c.skipped);
    EXPECT_EQ(result.kept, c.kept);
    ASSERT_FALSE(result.rules.empty());
    // With both rules on the page a draw needs both references, which leaves three. The first rule
    // passes 456 and 789 and fails 780, but only 456 is kept, since 789 shares no digit with its
    // trial number 012.
    const auto& rule = result.rules[0];
    EXPECT_EQ(rule.passed, c.passed);
    EXPECT_EQ(rule.miss_run, c.miss_run);
    EXPECT_EQ(rule.max_miss_run, c.max_miss_run);
    EXPECT_EQ(rule.run, c.run);
    EXPECT_EQ(rule.max_run, c.max_run);
    EXPECT_EQ(rule.last_miss, c.last_miss);
    long long tickets = 0;
    for (const auto& draw : result.results) tickets += draw.tickets;
    EXPECT_EQ(result.tickets, tickets);
    // The cost is taken from the summed tickets. One count times the number of draws would be
    // wrong here, because the count differs between draws.
    EXPECT_EQ(engine::summarize(result, engine::Prizes{}).cost, 2 * tickets);
    expect_same_as_evaluate(c.shrink, draws, result);
  }

  // The cost by hand: numbers sharing a digit with 654 and with 012 are 1000 − 7³ each, with
  // 335 1000 − 8³; 321 like 654.
  const auto trial = engine::backtest(shrink(trial_any), draws);
  // A number that shares no digit with 654 or 012 has seven digits to choose from in each place,
  // so 1000 - 343 = 657 share one. 335 has two different digits, which leaves eight: 1000 - 512 =
  // 488.
  EXPECT_EQ(trial.tickets, 3 * 657 + 488);
  // The single count is the one of the last draw checked, 780 with trial number 335.
  EXPECT_EQ(trial.count, 488);
  // Skipping the costs leaves the tickets at 0 but must not change which draws are kept.
  const auto uncounted = engine::backtest(shrink(trial_any), draws, 0, engine::BacktestCosts::skip);
  EXPECT_EQ(uncounted.tickets, 0);
  EXPECT_EQ(uncounted.kept, trial.kept);
  // The request's own reference is not read.
  json with_reference = shrink(trial_any);
  // If 999 were used for all draws, 789 alone would share a digit with it and one draw would be
  // kept, not two.
  with_reference["reference"] = {{"trial", "999"}, {"previous", "999"}};
  EXPECT_EQ(engine::backtest(with_reference, draws).kept, trial.kept);
}

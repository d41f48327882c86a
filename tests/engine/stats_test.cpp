/*
 * Checks engine::history_stats: which blocks it reports, how it counts hits, misses and streaks
 * for an item, and how requests and results pass through JSON. The helpers turn bare numbers into
 * draws and look a result up by block id and value, so the case tables do not depend on item
 * positions. The tables use histories short enough to recount by hand. Relation blocks get a test
 * of their own, because they compare a draw with a reference number and so count only the draws
 * that have one.
 */
#include "engine/stats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/error.h"
#include "engine/json_io.h"
#include "expect_throw_msg.h"

using engine::json;

namespace {

// Vector order is time order: the last number becomes the newest draw, the end from which current
// and run are counted.
std::vector<engine::Draw> draws_of(const std::vector<int>& numbers) {
  std::vector<engine::Draw> out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out.push_back({std::to_string(2026001 + i), numbers[i]});
  return out;
}

// Returns a reference into stats, so the caller must keep stats in a named object; a reference
// into a temporary would dangle. An unknown block or value throws, which gtest reports as a
// failure of the running test.
const engine::StatItem& item(const engine::HistoryStats& stats, const std::string& block,
                             const std::string& value) {
  for (const auto& b : stats.blocks)
    if (b.id == block)
      for (const auto& i : b.items)
        if (i.value == value) return i;
  throw std::runtime_error("no item " + block + " " + value);
}

}  // namespace

TEST(stats_test, blocks_follow_the_catalogue) {
  const auto stats = engine::history_stats(draws_of({123}));
  std::vector<std::string> ids;
  for (const auto& b : stats.blocks) ids.push_back(b.id);
  // Indexes 0 to 38 are the catalogue blocks and 39 to 46 the eight relation blocks. A new block
  // changes this count, the fixed indexes below and those in relation_blocks_by_hand.
  EXPECT_EQ(ids.size(), 47u);
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 7),
            (std::vector<std::string>{"dan_bai", "dan_shi", "dan_ge", "dan", "kind", "size_ratio",
                                      "odd_ratio"}));
  EXPECT_EQ(ids[9], "tail_keep");
  EXPECT_EQ(ids[14], "sum");
  EXPECT_EQ(ids[38], "trend");
  EXPECT_EQ(
      std::vector<std::string>(ids.begin() + 39, ids.end()),
      (std::vector<std::string>{"trial_same", "trial_place", "trial_sum_diff", "trial_span_diff",
                                "prev_same", "prev_place", "prev_sum_diff", "prev_span_diff"}));
  EXPECT_EQ(stats.blocks[3].title, "号码分布");
  EXPECT_EQ(stats.blocks[4].items[1].label, "组三");
  // The theoretical shares: 和值 13, 组三, a digit anywhere.
  EXPECT_EQ(item(stats, "sum", "13").numbers, 75);
  // Ten digits for the pair, nine for the other digit and three places for it: 10 · 9 · 3 = 270.
  EXPECT_EQ(item(stats, "kind", "zu3").numbers, 270);
  // All numbers less those without a 4: 1000 − 9 · 9 · 9 = 271.
  EXPECT_EQ(item(stats, "dan", "4").numbers, 271);
  EXPECT_EQ(item(stats, "dan_bai", "4").numbers, 100);
}

TEST(stats_test, small_histories_worked_by_hand) {
  struct Case {
    const char* name;
    std::vector<int> draws;
    // How many of the newest draws are counted; 0 takes the whole history.
    long long last;
    const char* block;
    const char* value;
    // current is the number of draws since the last hit, 0 when the newest draw hit. max_miss is
    // the longest such gap and includes the one still open, so an item without a hit has both
    // equal to the number of draws.
    long long count, current, max_miss;
    // Misses spread over the gaps around the hits: (draws − count) / (count + 1). 百位 1 gives (5 −
    // 3) / (3 + 1) = 0.5, and an item without a hit gives 5 / 1 = 5.0.
    double average_miss;
    // current divided by the average miss, 1 / 0.5 = 2.0, and empty when that average is 0. The
    // division uses the unrounded average: 1 / 0.625 = 1.6, whereas the rounded 0.63 would give
    // about 1.59.
    std::optional<double> ratio;
    // run is the streak of hits ending at the newest draw, so it is 0 whenever current is not.
    long long run, max_run;
    // Judged against the hits the item's share predicts. One hit in five is 温 for 百位 7, which
    // expects 0.5, but 热 for sum 21, which expects only 5 · 0.028 = 0.14. An option that no number
    // takes has an empty heat.
    const char* heat;
  };
  // 123 456 189 100 777: 百位 1 hits draws 1, 3 and 4 of 5.
  const std::vector<int> five = {123, 456, 189, 100, 777};
  // clang-format off
  const Case cases[] = {
      {"some hits", five, 0, "dan_bai", "1", 3, 1, 1, 0.5, 2.0, 0, 2, "热"},
      {"hit by the newest only", five, 0, "dan_bai", "7", 1, 0, 4, 2.0, 0.0, 1, 1, "温"},
      {"no hit", five, 0, "dan_bai", "9", 0, 5, 5, 5.0, 1.0, 0, 0, "温"},
      {"a digit anywhere", five, 0, "dan", "1", 3, 1, 1, 0.5, 2.0, 0, 2, "热"},
      {"every draw hits", {100, 111, 199}, 0, "dan_bai", "1", 3, 0, 0, 0.0, std::nullopt, 3, 3, "热"},
      {"no draws", {}, 0, "sum", "6", 0, 0, 0, 0.0, std::nullopt, 0, 0, "温"},
      {"last cuts the history", five, 2, "dan_bai", "1", 1, 1, 1, 0.5, 2.0, 0, 1, "热"},
      {"more than there are is all", five, 50, "dan_bai", "1", 3, 1, 1, 0.5, 2.0, 0, 2, "热"},
      // 7 hits in 12: (12 − 7) / 8 = 0.625, rounded half away from zero.
      {"rounding", {111, 222, 111, 111, 333, 111, 111, 444, 111, 555, 111, 666}, 0, "kind", "bao", 12,
       0, 0, 0.0, std::nullopt, 12, 12, "热"},
      {"rounding", {111, 222, 111, 111, 333, 111, 111, 444, 111, 555, 111, 666}, 0, "dan_bai", "1",
       7, 1, 1, 0.63, 1.6, 0, 2, "热"},
      {"an option no number takes", five, 0, "odd_sum", "20", 0, 5, 5, 5.0, 1.0, 0, 0, ""},
      {"a catalogue block", five, 0, "sum", "21", 1, 0, 4, 2.0, 0.0, 1, 1, "热"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Block and value belong in the trace because two cases share the name "rounding".
    SCOPED_TRACE(std::string(c.name) + " " + c.block + " " + c.value);
    const auto stats = engine::history_stats(draws_of(c.draws), c.last);
    const auto& got = item(stats, c.block, c.value);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.current, c.current);
    EXPECT_EQ(got.max_miss, c.max_miss);
    EXPECT_DOUBLE_EQ(got.average_miss, c.average_miss);
    EXPECT_EQ(got.ratio.has_value(), c.ratio.has_value());
    // A failed EXPECT does not stop the test, so both optionals are tested again before they are
    // dereferenced.
    if (got.ratio && c.ratio) {
      EXPECT_DOUBLE_EQ(*got.ratio, *c.ratio);
    }
    EXPECT_EQ(got.run, c.run);
    EXPECT_EQ(got.max_run, c.max_run);
    EXPECT_EQ(got.heat, c.heat);
  }
}

TEST(stats_test, cold_needs_enough_draws) {
  // 100 draws of 000: 百位 5 (share 0.1, expected 10 ± 3) never came.
  const auto stats = engine::history_stats(draws_of(std::vector<int>(100, 0)));
  EXPECT_EQ(item(stats, "dan_bai", "5").heat, "冷");
  EXPECT_EQ(item(stats, "dan_bai", "0").heat, "热");
  EXPECT_EQ(stats.draws, 100);
}

TEST(stats_test, request_and_json) {
  // Covers the loose input forms together: spaced and full-width digits, a draw without a period,
  // and "last" as a string. With last 1 only 999 is counted.
  const json request = engine::parse_json(
      R"({"draws": [{"period": "2026001", "number": "1 2 3"}, {"number": "９９９"}], "last": "1"})");
  const json out = engine::to_json(engine::history_stats(request));
  EXPECT_EQ(out["draws"], 1);
  EXPECT_EQ(out["blocks"][0]["id"], "dan_bai");
  EXPECT_EQ(out["blocks"][0]["title"], "百位");
  // Comparing the dumped text also fixes the key order, the 0.0 written as a decimal, and null for
  // a ratio that has no value.
  EXPECT_EQ(out["blocks"][0]["items"][9].dump(),
            R"({"value":"9","label":"9","numbers":100,"count":1,"current":0,"max_miss":0,)"
            R"("average_miss":0.0,"ratio":null,"run":1,"max_run":1,"heat":"热"})");
  // Digit 1 has no hit in the one counted draw, so current and average are both 1. Had 123 been
  // counted too, the ratio would be 1 / 0.5 = 2.0.
  EXPECT_EQ(out["blocks"][0]["items"][1]["ratio"].dump(), "1.0");
}

TEST(stats_test, bad_requests) {
  struct Case {
    // A braced list made only of pairs that start with a string becomes a JSON object, otherwise
    // an array, so the number of braces in the table matters.
    json request;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {json::array(), "统计请求不是一个 JSON 对象。"},
      {{{"draws", {{{"number", "12"}}}}}, "「draws」的第 1 项的号码“12”不足三位数字。"},
      {{{"draws", json::array()}, {"last", -1}}, "「last」要填 0 或更大的整数；0 或不填表示全部开奖历史。"},
      {{{"draws", json::array()}, {"last", 1.5}}, "「last」的值“1.5”不是整数。"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_THROW_MSG(engine::history_stats(c.request), engine::EngineError, c.message);
}

// Relation blocks take each draw's own reference: trial_same over the draws with a 试机号,
// prev_same over every draw after the first of the list.
TEST(stats_test, relation_blocks_by_hand) {
  // The fourth field is the 试机号. An empty one takes the draw out of the trial blocks without
  // counting as a miss.
  const std::vector<engine::Draw> draws = {{"1", 123, "", ""},
                                           {"2", 456, "", "654"},   // same 3; previous 0
                                           {"3", 461, "", ""},      // previous 2
                                           {"4", 789, "", "012"},   // same 0; previous 0
                                           {"5", 780, "", "789"}};  // same 2; previous 2
  struct Case {
    long long last;
    const char* block;
    // The draws that had a reference, not the length of the history: three here have a 试机号, and
    // four have a predecessor.
    long long draws;
    const char* value;
    long long count, current, max_miss, run, max_run;
  };
  // clang-format off
  const Case cases[] = {
      {0, "trial_same", 3, "3", 1, 2, 2, 0, 1},
      {0, "trial_same", 3, "0", 1, 1, 1, 0, 1},
      {0, "trial_same", 3, "2", 1, 0, 2, 1, 1},
      {0, "trial_same", 3, "1", 0, 3, 3, 0, 0},
      {0, "prev_same", 4, "0", 2, 1, 1, 0, 1},
      {0, "prev_same", 4, "2", 2, 0, 1, 1, 1},
      // The newest two: 789 against 461, which lies before them.
      {2, "prev_same", 2, "0", 1, 1, 1, 0, 1},
      {2, "trial_same", 2, "2", 1, 0, 1, 1, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.value + " last " + std::to_string(c.last));
    // last limits the draws that are counted, not where a reference may come from; with last 2 the
    // older draw still finds its predecessor outside the window.
    const auto stats = engine::history_stats(draws, c.last);
    const auto block = std::find_if(stats.blocks.begin(), stats.blocks.end(),
                                    [&](const auto& b) { return b.id == c.block; });
    // Must be an ASSERT, since the next line dereferences the iterator.
    ASSERT_NE(block, stats.blocks.end());
    EXPECT_EQ(block->draws, c.draws);
    const auto& it = item(stats, c.block, c.value);
    EXPECT_EQ(it.count, c.count);
    EXPECT_EQ(it.current, c.current);
    EXPECT_EQ(it.max_miss, c.max_miss);
    EXPECT_EQ(it.run, c.run);
    EXPECT_EQ(it.max_run, c.max_run);
  }

  const json out = engine::to_json(engine::history_stats(draws));
  // Index 39 is the first relation block and 38 the last catalogue block, so the checks below
  // compare the two JSON shapes at their border.
  const json& relation = out["blocks"][39];
  const std::string head = R"({"id":"trial_same","title":"试机号同号","draws":3,"items":[{)";
  EXPECT_EQ(relation.dump().substr(0, head.size()), head);
  // How many numbers share digits with a reference depends on that reference, so there is no fixed
  // share to report and no heat to derive from it.
  EXPECT_TRUE(relation["items"][0]["numbers"].is_null());
  EXPECT_EQ(relation["items"][0]["heat"], "");
  EXPECT_FALSE(out["blocks"][38].contains("draws"));
  EXPECT_TRUE(out["blocks"][38]["items"][0]["numbers"].is_number());
}

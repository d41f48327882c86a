/*
 * Checks how draws are tallied into one row per value of a figure, and how shares and the covered
 * periods are worded. Most tests build a list of draws with draws_of, oldest first, ask for a
 * distribution and pick single rows by their value. An empty history leaves just the shares among
 * the 1000 numbers, which are tested apart from the shares of real draws.
 */
#include "engine/distribution.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "expect_throw_msg.h"

namespace {

// Periods count up by one from first, so the last number given belongs to the newest draw.
std::vector<engine::Draw> draws_of(const std::vector<int>& numbers, long long first = 2026001) {
  std::vector<engine::Draw> out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out.push_back({std::to_string(first + static_cast<long long>(i)), numbers[i]});
  return out;
}

// Returns a reference into d, so d must be a named object that outlives it. A missing value
// throws, which fails the test instead of comparing some other row.
const engine::DistributionRow& row(const engine::Distribution& d, const std::string& value) {
  for (const auto& r : d.rows)
    if (r.value == value) return r;
  throw std::runtime_error("no row " + value);
}

}  // namespace

TEST(distribution_test, figures_and_their_values) {
  std::string ids;
  for (const auto& figure : engine::distribution_figures())
    ids += figure.id + " " + figure.title + ";";
  EXPECT_EQ(ids, "sum 和值;span 跨度;kind 形态;shape 组选形态;");
  std::string labels;
  for (const auto& r : engine::distribution({}, 0, "shape").rows) labels += r.label + " ";
  EXPECT_EQ(labels, "豹子 组三 顺子 半顺 杂六 ");
  // Three digits sum to 0 through 27, hence 28 rows, and their span is 0 through 9, hence 10. The
  // rows exist even with no draws.
  EXPECT_EQ(engine::distribution({}, 0, "sum").rows.size(), 28u);
  EXPECT_EQ(engine::distribution({}, 0, "span").rows.size(), 10u);
  EXPECT_THROW_MSG(engine::distribution({}, 0, "sums"), engine::EngineError,
                   "没有“sums”这种分布。");
}

// Shares among the 1000 numbers, worked by hand.
TEST(distribution_test, shares_of_the_numbers) {
  struct Case {
    const char* figure;
    const char* value;
    int numbers;
    const char* share;
  };
  // clang-format off
  const Case cases[] = {
      {"sum", "0", 1, "0.1%"},        // 000
      {"sum", "1", 3, "0.3%"},        // 001 010 100
      {"sum", "13", 75, "7.5%"},
      {"sum", "27", 1, "0.1%"},
      {"span", "0", 10, "1.0%"},      // the 豹子
      {"span", "1", 54, "5.4%"},      // 9 pairs of neighbours, 2³ − 2 numbers each
      {"span", "9", 54, "5.4%"},      // 0 and 9 both in: 1000 − 2·729 + 512
      {"kind", "bao", 10, "1.0%"},
      {"kind", "zu3", 270, "27.0%"},
      {"kind", "zu6", 720, "72.0%"},
      {"shape", "bao", 10, "1.0%"},
      {"shape", "zu3", 270, "27.0%"},
      {"shape", "shun", 60, "6.0%"},  // 10 runs (019 and 089 among them), 6 orders each
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " " + c.value);
    // With no draws, count stays 0 and the share text is a dash, not 0.0%, since there is nothing
    // to divide by. The share among the numbers does not depend on the draws.
    const engine::Distribution d = engine::distribution({}, 0, c.figure);
    const engine::DistributionRow& r = row(d, c.value);
    EXPECT_EQ(r.numbers, c.numbers);
    EXPECT_EQ(r.number_share_text, c.share);
    EXPECT_DOUBLE_EQ(r.number_share, c.numbers / 1000.0);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.share_text, "—");
  }
}

// 123 456 189 100 777 321: sums 6 15 18 1 21 6, spans 2 2 8 1 0 2; 189 is 半顺.
TEST(distribution_test, shares_of_a_small_history) {
  const auto draws = draws_of({123, 456, 189, 100, 777, 321});
  struct Case {
    const char* figure;
    long long last;
    const char* value;
    long long count;
    const char* share;
  };
  // clang-format off
  const Case cases[] = {
      {"sum", 0, "6", 2, "33.3%"},
      {"sum", 0, "1", 1, "16.7%"},
      {"sum", 0, "0", 0, "0.0%"},
      {"span", 0, "2", 3, "50.0%"},
      {"kind", 0, "bao", 1, "16.7%"},
      {"kind", 0, "zu6", 4, "66.7%"},
      {"shape", 0, "shun", 3, "50.0%"},
      {"shape", 0, "ban", 1, "16.7%"},
      {"shape", 0, "za", 0, "0.0%"},
      // The newest two: 777 and 321.
      {"sum", 2, "6", 1, "50.0%"},
      {"kind", 2, "bao", 1, "50.0%"},
      {"kind", 99, "zu6", 4, "66.7%"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " " + std::to_string(c.last) + " " + c.value);
    const engine::Distribution d = engine::distribution(draws, c.last, c.figure);
    // A last of 0 takes the whole history, and 99 is cut to the 6 draws there are; 2 takes the
    // newest two.
    EXPECT_EQ(d.draws, c.last == 2 ? 2 : 6);
    const engine::DistributionRow& r = row(d, c.value);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.share_text, c.share);
    // Shares are of the draws covered, not of the history: 6 occurs twice in 6 draws, but once in
    // the newest 2, which gives 50.0%.
    EXPECT_DOUBLE_EQ(r.share, static_cast<double>(c.count) / static_cast<double>(d.draws));
  }
}

// The halves decide: 1/16 is 6.25% and goes up to 6.3%, 1/2000 is 0.05% and goes up to 0.1%, while
// 1/2001 falls just below and gives 0.0%. A total of 0 gives a dash.
TEST(distribution_test, share_text_rounds_half_up_to_one_decimal) {
  EXPECT_EQ(engine::share_text(1, 8), "12.5%");
  EXPECT_EQ(engine::share_text(1, 16), "6.3%");
  EXPECT_EQ(engine::share_text(1, 2000), "0.1%");
  EXPECT_EQ(engine::share_text(1, 2001), "0.0%");
  EXPECT_EQ(engine::share_text(2, 3), "66.7%");
  EXPECT_EQ(engine::share_text(5, 5), "100.0%");
  EXPECT_EQ(engine::share_text(0, 0), "—");
}

// The sentence names the first and last period covered, and adds a warning only if the newest
// known period is later than the last stored one. Five-digit periods are compared as if they had
// the century: 26344 equals 2026344, so only 2026345 counts as newer.
TEST(distribution_test, the_sentence_of_the_draws_covered) {
  const auto thirty = draws_of(std::vector<int>(30, 123), 2026315);
  std::vector<engine::Draw> no_periods = draws_of({1, 2, 3});
  // Without periods the sentence falls back to the bare number of draws, and the known newest
  // period is not mentioned.
  for (auto& draw : no_periods) draw.period.clear();
  std::vector<engine::Draw> pl3 = draws_of({1, 2}, 26343);
  struct Case {
    const char* name;
    // Points at the vectors declared in this test, which must stay alive while the cases run.
    const std::vector<engine::Draw>* draws;
    long long last;
    std::optional<std::string> newest_known;
    const char* said;
  };
  // No draws give an empty sentence, even when a newest period is known.
  const std::vector<engine::Draw> none;
  // clang-format off
  const Case cases[] = {
      {"all", &thirty, 0, std::nullopt, "统计 2026315–2026344 共 30 期。"},
      {"newest ten", &thirty, 10, std::nullopt, "统计 2026335–2026344 共 10 期。"},
      {"more than there are", &thirty, 50, std::nullopt, "统计 2026315–2026344 共 30 期。"},
      {"newest one", &thirty, 1, std::nullopt, "统计 2026344 共 1 期。"},
      {"a newer period known", &thirty, 0, "2026345",
       "统计 2026315–2026344 共 30 期，未含最新一期 2026345，请先在线更新。"},
      {"the newest known is stored", &thirty, 0, "2026344", "统计 2026315–2026344 共 30 期。"},
      {"an older period known", &thirty, 0, "2026300", "统计 2026315–2026344 共 30 期。"},
      {"nothing known", &thirty, 0, "", "统计 2026315–2026344 共 30 期。"},
      {"five-digit periods", &pl3, 0, "2026345",
       "统计 26343–26344 共 2 期，未含最新一期 2026345，请先在线更新。"},
      {"five-digit period stored", &pl3, 0, "2026344", "统计 26343–26344 共 2 期。"},
      {"no periods", &no_periods, 0, "2026345", "统计最近 3 期。"},
      {"no draws", &none, 0, "2026345", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(engine::covered_draws(*c.draws, c.last, c.newest_known), c.said) << c.name;
  }
}

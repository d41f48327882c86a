/*
 * Turns a list of draws into the table behind one trend page: columns in titled groups, one row
 * per draw, and a footer of statistics per column. The constructor first adds the page's groups
 * and picks a `fill` function for them, then sizes the tables from the final column count and runs
 * `fill` once per draw. Groups must therefore all be in place before the first row. Hits, figures
 * and footers share one column numbering, built up by `add_group`. The footer comes last, partly
 * counted here from the finished rows and partly taken from the engine's statistics.
 */
#include "trend/trend_model.h"

#include <algorithm>
#include <array>
#include <functional>

#include <engine/numbers.h>
#include <engine/stats.h>

namespace qingshu {
namespace {

using Group = TrendModel::Group;
using Cells = TrendModel::Cells;

// Indexed by the numeric value of TrendPage, as are the titles below, so both lists must keep the
// order of that enum.
constexpr std::array<std::string_view, kTrendPages> kPageKeys = {"basic", "sum", "span", "shape",
                                                                 "trial"};
constexpr std::array<std::string_view, kTrendPages> kPageTitles = {
    "基本走势", "和值走势", "跨度走势", "形态走势", "试机号走势"};
constexpr std::array<const char*, 3> kPlaces = {"百位", "十位", "个位"};

Group text_group(const char* title, Cells cells, double width) {
  Group group;
  group.title = title;
  group.cells = cells;
  group.width = width;
  return group;
}

// Options from..to, labelled with their values.
Group range_group(const char* title, int from, int to, int colour, bool lines) {
  // The fill functions pass a digit, sum or span straight in as the option, which works because
  // every range here starts at 0. A range from 0 to 27 gives 28 columns, and sum 13 lands on
  // option 13.
  Group group;
  group.title = title;
  for (int v = from; v <= to; ++v) group.labels.push_back(std::to_string(v));
  group.colour = colour;
  group.lines = lines;
  return group;
}

// 豹子, 组三, 组六 in the engine's order of Kind.
Group kind_group(int colour) {
  Group group;
  group.title = "形态";
  for (engine::Kind kind : {engine::Kind::bao, engine::Kind::zu3, engine::Kind::zu6})
    group.labels.emplace_back(engine::kind_name(kind));
  group.width = 2.5;
  group.mark = TrendModel::Mark::box;
  group.colour = colour;
  return group;
}

// A place's 大小, 奇偶, 质合 and 012路, as the engine's features dx, jo, zh and road define them.
Group shape_group(int place) {
  Group group;
  group.title = kPlaces[static_cast<std::size_t>(place)];
  // The order is fixed by the option numbers in the shape page's fill: 0 to 5 are three either-or
  // pairs and 6 to 8 are the remainders. The breaks name the last option of each pair.
  group.labels = {"大", "小", "奇", "偶", "质", "合", "0路", "1路", "2路"};
  group.width = 2.5;
  group.mark = TrendModel::Mark::box;
  group.colour = place;
  group.breaks = {1, 3, 5};
  return group;
}

// A non-negative fraction num / den rounded half away from zero to two decimals, as the
// engine's statistics round 平均遗漏.
double hundredths(long long num, long long den) {
  // Stays in integers until the last division, so the rounding is exact. For 5 / 8 it computes
  // 1008 / 16 = 63, giving 0.63. `den` must be positive.
  return static_cast<double>((200 * num + den) / (2 * den)) / 100.0;
}

}  // namespace

std::string_view trend_page_key(TrendPage page) {
  return kPageKeys[static_cast<std::size_t>(page)];
}

// The inverse of `trend_page_key`. The match is exact, and an unknown key gives no page.
std::optional<TrendPage> trend_page_of_key(std::string_view key) {
  for (std::size_t p = 0; p < kPageKeys.size(); ++p)
    if (kPageKeys[p] == key) return static_cast<TrendPage>(p);
  return std::nullopt;
}

std::string_view trend_page_title(TrendPage page) {
  return kPageTitles[static_cast<std::size_t>(page)];
}

// Appends a group and its columns. `stat_block` is the id of the engine block that supplies the
// footer; when it is empty, `count_footer` counts a marks group itself.
void TrendModel::add_group(Group group, std::string stat_block) {
  const int index = static_cast<int>(groups_.size());
  // Taken before `group_of_` grows, so it is the group's first column. `columns()` is likewise
  // read before the group is moved away.
  first_.push_back(static_cast<int>(group_of_.size()));
  group_of_.insert(group_of_.end(), static_cast<std::size_t>(group.columns()), index);
  groups_.push_back(std::move(group));
  stat_blocks_.push_back(std::move(stat_block));
}

int TrendModel::group_index(std::string_view title) const {
  for (std::size_t g = 0; g < groups_.size(); ++g)
    if (groups_[g].title == title) return static_cast<int>(g);
  return -1;
}

TrendModel::TrendModel(TrendPage page, const std::vector<engine::Draw>& draws, long long last)
    : page_(page) {
  add_group(text_group("期号", Cells::period, 7.5));
  add_group(text_group("开奖号", Cells::number, 3.5));

  // What a row hits: `hit(group, option)` and `set(group, figure)` for the row's draw.
  using Hit = std::function<void(int, int)>;
  std::function<void(const engine::Draw&, const Hit&, const Hit&)> fill;
  // The index the next added group will get, so it has to be read before the matching `add_group`.
  // The fill functions copy these indices because they run after the switch, when the case's
  // locals are gone.
  const auto next = [this] { return static_cast<int>(groups_.size()); };
  const auto digits_of = [](int number) {
    // Splits a number from 0 to 999 into its places: 507 gives 5, 0, 7.
    return std::array<int, 3>{number / 100, number / 10 % 10, number % 10};
  };
  const auto& features = engine::feat();

  switch (page) {
    case TrendPage::basic: {
      const int bai = next();
      add_group(range_group("百位", 0, 9, 0, true), "dan_bai");
      add_group(range_group("十位", 0, 9, 1, true), "dan_shi");
      add_group(range_group("个位", 0, 9, 2, true), "dan_ge");
      const int spread = next();
      add_group(range_group("号码分布", 0, 9, 3, false), "dan");
      const int sum = next();
      add_group(text_group("和值", Cells::figure, 2.5));
      const int span = next();
      add_group(range_group("跨度", 0, 9, 4, false), "span_keep");
      const int kind = next();
      add_group(kind_group(5), "kind");
      fill = [=, &features](const engine::Draw& draw, const Hit& hit, const Hit& set) {
        const auto d = digits_of(draw.number);
        for (int p = 0; p < 3; ++p) {
          hit(bai + p, d[static_cast<std::size_t>(p)]);
          // One hit per place, so a repeated digit adds up: 772 leaves 2 in column 7 and 1 in
          // column 2.
          hit(spread, d[static_cast<std::size_t>(p)]);
        }
        const engine::FeatureRecord& f = features[static_cast<std::size_t>(draw.number)];
        set(sum, f.sum);
        hit(span, f.span);
        // The enum value serves as the option, which is why `kind_group` must list its labels in
        // the same order.
        hit(kind, static_cast<int>(engine::kind_at(draw.number)));
      };
      break;
    }
    case TrendPage::sum: {
      const int sum = next();
      add_group(range_group("和值", 0, 27, 0, true), "sum");
      const int tail = next();
      add_group(range_group("和尾", 0, 9, 1, true), "tail_keep");
      fill = [=, &features](const engine::Draw& draw, const Hit& hit, const Hit&) {
        const engine::FeatureRecord& f = features[static_cast<std::size_t>(draw.number)];
        hit(sum, f.sum);
        hit(tail, f.tail);
      };
      break;
    }
    case TrendPage::span: {
      const int span = next();
      add_group(range_group("跨度", 0, 9, 4, true), "span_keep");
      fill = [=, &features](const engine::Draw& draw, const Hit& hit, const Hit&) {
        hit(span, features[static_cast<std::size_t>(draw.number)].span);
      };
      break;
    }
    case TrendPage::shape: {
      const int bai = next();
      for (int p = 0; p < 3; ++p) add_group(shape_group(p));
      const int kind = next();
      add_group(kind_group(5), "kind");
      fill = [=, &features](const engine::Draw& draw, const Hit& hit, const Hit&) {
        const engine::FeatureRecord& f = features[static_cast<std::size_t>(draw.number)];
        for (std::size_t p = 0; p < 3; ++p) {
          const int group = bai + static_cast<int>(p);
          // Each place hits four columns per draw, one in each pair and one remainder. A flag of
          // '1' selects the first label of its pair.
          hit(group, f.dx[p] == '1' ? 0 : 1);
          hit(group, f.jo[p] == '1' ? 2 : 3);
          hit(group, f.zh[p] == '1' ? 4 : 5);
          hit(group, 6 + (f.road[p] - '0'));
        }
        hit(kind, static_cast<int>(engine::kind_at(draw.number)));
      };
      break;
    }
    case TrendPage::trial: {
      const int shown = next();
      add_group(text_group("试机号", Cells::trial, 3.5));
      const int bai = next();
      add_group(range_group("百位", 0, 9, 0, true));
      add_group(range_group("十位", 0, 9, 1, true));
      add_group(range_group("个位", 0, 9, 2, true));
      const int sum = next();
      add_group(text_group("试机和值", Cells::figure, 2.5));
      fill = [=, &features](const engine::Draw& draw, const Hit& hit, const Hit& set) {
        const int trial = engine::number_index(draw.trial);
        // Without a valid trial number nothing is hit or set, and the constructor leaves the row
        // out of the omissions and footer counts.
        if (trial < 0) return;
        set(shown, trial);
        const auto d = digits_of(trial);
        for (int p = 0; p < 3; ++p) hit(bai + p, d[static_cast<std::size_t>(p)]);
        set(sum, features[static_cast<std::size_t>(trial)].sum);
      };
      break;
    }
  }

  // A `last` that is zero, negative or not below the number of draws takes them all. Otherwise the
  // tail is kept: 50 of 200 draws starts at index 150.
  const std::size_t total = last > 0 && static_cast<std::size_t>(last) < draws.size()
                                ? static_cast<std::size_t>(last)
                                : draws.size();
  const std::size_t first = draws.size() - total;
  const std::size_t width = group_of_.size();
  rows_.reserve(total);
  hits_.assign(total * width, 0);
  // −1 stands for no figure, since 0 is a real value: a hit's omission or a sum of 0.
  figures_.assign(total * width, -1);
  first_hit_.assign(total * groups_.size(), -1);
  std::vector<std::int32_t> running(width, 0);
  for (std::size_t i = 0; i < total; ++i) {
    const engine::Draw& draw = draws[first + i];
    const int r = static_cast<int>(i);
    Row row;
    row.period = draw.period;
    row.number = draw.number;
    row.trial = engine::number_index(draw.trial);
    row.counted = page != TrendPage::trial || row.trial >= 0;
    // The option is not checked against the group's width; one too large would count in a
    // neighbouring group's column.
    const Hit hit = [&](int group, int option) {
      ++hits_[cell(r, first_[static_cast<std::size_t>(group)] + option)];
    };
    const Hit set = [&](int group, int value) {
      figures_[cell(r, first_[static_cast<std::size_t>(group)])] = value;
    };
    fill(draw, hit, set);
    if (row.counted) {
      ++counted_;
      for (std::size_t c = 0; c < width; ++c) {
        // Text columns keep what `set` wrote; only marks columns receive a running omission.
        if (groups_[static_cast<std::size_t>(group_of_[c])].cells != Cells::marks) continue;
        // Omissions start from nothing at the first row shown, whatever came before it. Miss,
        // miss, hit, miss gives 1, 2, 0, 1.
        running[c] = hits_[i * width + c] > 0 ? 0 : running[c] + 1;
        figures_[i * width + c] = running[c];
      }
    }
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      if (groups_[g].cells != Cells::marks) continue;
      for (int k = 0; k < groups_[g].columns(); ++k) {
        if (hits_[cell(r, first_[g] + k)] == 0) continue;
        // The lowest option hit wins where a group has several: 772 gives column 2 of the digit
        // distribution.
        first_hit_[i * groups_.size() + g] = static_cast<std::int16_t>(first_[g] + k);
        break;
      }
    }
    rows_.push_back(std::move(row));
  }
  count_footer(draws, total);
}

void TrendModel::count_footer(const std::vector<engine::Draw>& draws, std::size_t total) {
  footer_.assign(group_of_.size(), Footer{});
  bool engine_blocks = false;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (!stat_blocks_[g].empty()) {
      engine_blocks = true;
      continue;
    }
    if (groups_[g].cells != Cells::marks) continue;
    // The engine's reckoning (engine/stats.cpp) over the rows that count.
    for (int k = 0; k < groups_[g].columns(); ++k) {
      const int c = first_[g] + k;
      long long n = 0;
      // Position among counted rows only, so a skipped row neither lengthens a gap nor breaks a
      // run.
      long long at = -1;
      // Starting at −1 makes the misses before the first hit a gap too: a first hit at position 3
      // gives 3 − (−1) − 1 = 3.
      long long last_hit = -1;
      long long max_gap = 0;
      long long run = 0;
      long long max_run = 0;
      for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r].counted) continue;
        ++at;
        if (hits(static_cast<int>(r), c) == 0) continue;
        max_gap = std::max(max_gap, at - last_hit - 1);
        run = last_hit == at - 1 && n > 0 ? run + 1 : 1;
        max_run = std::max(max_run, run);
        last_hit = at;
        ++n;
      }
      Footer& footer = footer_[static_cast<std::size_t>(c)];
      footer.count = n;
      // Misses since the last hit, or all counted rows if there was none. It also enters the
      // maximum below, because the loop closes a gap only at a hit. Miss, hit, hit, miss, miss
      // gives current 2, longest omission 2, average 3 / 3 = 1.00 and longest run 2.
      footer.current = counted_ - 1 - last_hit;
      footer.max_miss = std::max(max_gap, footer.current);
      // n hits split the misses into n + 1 gaps, some possibly empty, so the divisor is never
      // zero.
      footer.average_miss = hundredths(counted_ - n, n + 1);
      footer.max_run = max_run;
    }
  }
  // Spares the engine's reckoning on a page where no group names a block, such as the trial page.
  if (!engine_blocks) return;
  // Where the engine knows the group, the footer is its statistics of the same rows.
  const engine::HistoryStats stats = engine::history_stats(draws, static_cast<long long>(total));
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (stat_blocks_[g].empty()) continue;
    for (const engine::StatBlock& block : stats.blocks) {
      if (block.id != stat_blocks_[g]) continue;
      // Items pair with options by position. The smaller count keeps the copy inside both the
      // block and the group's own columns; columns left over, or a block id not found, keep the
      // default footer.
      const std::size_t options =
          std::min(block.items.size(), static_cast<std::size_t>(groups_[g].columns()));
      for (std::size_t k = 0; k < options; ++k) {
        const engine::StatItem& item = block.items[k];
        footer_[static_cast<std::size_t>(first_[g]) + k] = {
            item.count, item.current, item.average_miss, item.max_miss, item.max_run};
      }
    }
  }
}

}  // namespace qingshu

#include "trend/trend_model.h"

#include <algorithm>

#include <engine/numbers.h>

namespace qingshu {
namespace {

// The statistics block behind each group of the chart.
const char* block_of(TrendModel::Group group) {
  switch (group) {
    case TrendModel::kBai:
      return "dan_bai";
    case TrendModel::kShi:
      return "dan_shi";
    case TrendModel::kGe:
      return "dan_ge";
    case TrendModel::kDistribution:
      return "dan";
    case TrendModel::kSpan:
      return "span_keep";
    default:
      return "kind";
  }
}

}  // namespace

TrendModel::TrendModel(const std::vector<engine::Draw>& draws, long long last) {
  const std::size_t total = last > 0 && static_cast<std::size_t>(last) < draws.size()
                                ? static_cast<std::size_t>(last)
                                : draws.size();
  const std::size_t first = draws.size() - total;
  rows_.reserve(total);
  std::array<std::int32_t, kColumns> running{};
  for (std::size_t i = first; i < draws.size(); ++i) {
    Row row;
    row.period = draws[i].period;
    row.number = draws[i].number;
    const int d[3] = {row.number / 100, row.number / 10 % 10, row.number % 10};
    row.sum = d[0] + d[1] + d[2];
    for (int p = 0; p < 3; ++p) {
      ++row.hits[static_cast<std::size_t>(first_column(static_cast<Group>(p)) + d[p])];
      ++row.hits[static_cast<std::size_t>(first_column(kDistribution) + d[p])];
    }
    const int span = std::max({d[0], d[1], d[2]}) - std::min({d[0], d[1], d[2]});
    ++row.hits[static_cast<std::size_t>(first_column(kSpan) + span)];
    ++row.hits[static_cast<std::size_t>(first_column(kKind) +
                                        static_cast<int>(engine::kind_at(row.number)))];
    for (std::size_t c = 0; c < kColumns; ++c) {
      running[c] = row.hits[c] > 0 ? 0 : running[c] + 1;
      row.miss[c] = running[c];
    }
    rows_.push_back(std::move(row));
  }

  // The footer is the engine's statistics of the same rows, never counted here.
  const engine::HistoryStats stats = engine::history_stats(draws, static_cast<long long>(total));
  for (int g = 0; g < kGroups; ++g) {
    const auto group = static_cast<Group>(g);
    for (const engine::StatBlock& block : stats.blocks) {
      if (block.id != block_of(group)) continue;
      for (std::size_t k = 0; k < block.items.size(); ++k) {
        const engine::StatItem& item = block.items[k];
        footer_[static_cast<std::size_t>(first_column(group)) + k] = {
            item.count, item.current, item.average_miss, item.max_miss, item.max_run};
      }
    }
  }
}

}  // namespace qingshu

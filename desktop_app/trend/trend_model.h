#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <engine/history.h>
#include <engine/stats.h>

namespace qingshu {

/// The figures of the basic trend chart (基本走势图) for the newest draws: one row per
/// draw, oldest first, and the footer taken from the engine's statistics of the same rows.
class TrendModel {
 public:
  /// The chart's columns after 期号 and 开奖号: 百位, 十位, 个位 and 号码分布 0–9,
  /// 跨度 0–9 and 豹子, 组三, 组六. 和值 is shown as a figure of its own.
  enum Group { kBai, kShi, kGe, kDistribution, kSpan, kKind, kGroups };
  static constexpr int kDigitColumns = 10;
  static constexpr int kColumns = 5 * kDigitColumns + 3;
  /// The first column of a group.
  static constexpr int first_column(Group group) { return group * kDigitColumns; }
  /// The group of a column.
  static constexpr Group group_of(int column) {
    return static_cast<Group>(std::min(column / kDigitColumns, static_cast<int>(kKind)));
  }

  struct Row {
    std::string period;
    int number = 0;
    int sum = 0;
    /// Per column: how many times the draw hits it (号码分布 counts a repeated digit),
    /// and the column's running omission, 0 on a hit.
    std::array<std::uint8_t, kColumns> hits{};
    std::array<std::int32_t, kColumns> miss{};
  };

  /// One footer figure set per column.
  struct Footer {
    long long count = 0;
    long long current = 0;
    double average_miss = 0;
    long long max_miss = 0;
    long long max_run = 0;
  };

  /// The newest `last` of `draws` (given oldest first); 0 or more than there are means all.
  TrendModel(const std::vector<engine::Draw>& draws, long long last);

  const std::vector<Row>& rows() const { return rows_; }
  const std::array<Footer, kColumns>& footer() const { return footer_; }

 private:
  std::vector<Row> rows_;
  std::array<Footer, kColumns> footer_{};
};

}  // namespace qingshu

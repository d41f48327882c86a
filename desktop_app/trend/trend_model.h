#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <engine/history.h>

namespace qingshu {

/// The pages of 开奖分析's trend charts, in the order they are shown.
enum class TrendPage { basic, sum, span, shape, trial };
inline constexpr int kTrendPages = 5;
/// "basic", "sum", "span", "shape" or "trial": the page's key in the saved state.
std::string_view trend_page_key(TrendPage page);
/// The page of a key; nothing for any other text.
std::optional<TrendPage> trend_page_of_key(std::string_view key);
/// "基本走势", "和值走势", "跨度走势", "形态走势" or "试机号走势".
std::string_view trend_page_title(TrendPage page);

/// The figures of one trend chart page for the newest draws: its column groups, one row
/// per draw (oldest first) and the footer. A column holds one option of a group (百位 3, 和值
/// 12, 个位 大, 组三): a row hits it or has missed it for so many rows. Where the engine's
/// statistics know a group (engine/stats.h) the footer is theirs; the others (the digits'
/// shapes by place, the 试机号) are counted here the same way, over the rows that count.
class TrendModel {
 public:
  /// What the cells of a group show.
  enum class Cells : std::uint8_t {
    /// 期号, 开奖号 and the 试机号 (empty where unknown): one column of text.
    period,
    number,
    trial,
    /// A figure of the row (和值): one column; empty where the row has none.
    figure,
    /// One column per option: a mark where the row hits it, else its running omission.
    marks,
  };
  /// How a hit is marked: a disc for a short label, a rounded box for a word.
  enum class Mark : std::uint8_t { disc, box };

  struct Group {
    std::string title;
    Cells cells = Cells::marks;
    /// One per column of a marks group; what its hit mark shows.
    std::vector<std::string> labels{};
    /// The narrowest column, in widths of the digit 0.
    double width = 2;
    Mark mark = Mark::disc;
    /// The group's colour, by its place in the chart's palette.
    int colour = 0;
    /// "折线" joins the row's hits from row to row (a group with one hit per row).
    bool lines = false;
    /// Columns inside the group after which a section ends (百位: 大小 | 奇偶 | 质合 | 012路).
    std::vector<int> breaks{};

    int columns() const { return cells == Cells::marks ? static_cast<int>(labels.size()) : 1; }
  };

  struct Row {
    std::string period;
    int number = 0;
    /// The 试机号 0..999, or −1 when unknown.
    int trial = -1;
    /// False where the page has nothing to count (试机号走势: no 试机号).
    bool counted = true;
  };

  /// One footer figure set per marks column: 出现次数, 当前遗漏, 平均遗漏, 最大遗漏, 最大连出.
  struct Footer {
    long long count = 0;
    long long current = 0;
    double average_miss = 0;
    long long max_miss = 0;
    long long max_run = 0;
  };
  static constexpr int kFooterRows = 5;

  /// The page's chart of the newest `last` of `draws` (given oldest first); 0 or more than
  /// there are means all.
  TrendModel(TrendPage page, const std::vector<engine::Draw>& draws, long long last);

  TrendPage page() const { return page_; }
  const std::vector<Group>& groups() const { return groups_; }
  /// The group of that title, or −1.
  int group_index(std::string_view title) const;
  int columns() const { return static_cast<int>(group_of_.size()); }
  int first_column(int group) const { return first_[static_cast<std::size_t>(group)]; }
  int group_of(int column) const { return group_of_[static_cast<std::size_t>(column)]; }

  const std::vector<Row>& rows() const { return rows_; }
  /// The rows that count.
  long long counted() const { return counted_; }
  /// How many times the row hits a marks column (号码分布 counts a repeated digit).
  int hits(int row, int column) const { return hits_[cell(row, column)]; }
  /// A marks column's running omission, 0 on a hit and −1 on a row that does not count; a
  /// figure column's figure, −1 when the row has none.
  int figure(int row, int column) const { return figures_[cell(row, column)]; }
  /// The first column of a marks group that the row hits, or −1.
  int hit_in(int row, int group) const {
    return first_hit_[static_cast<std::size_t>(row) * groups_.size() +
                      static_cast<std::size_t>(group)];
  }
  const Footer& footer(int column) const { return footer_[static_cast<std::size_t>(column)]; }

 private:
  std::size_t cell(int row, int column) const {
    return static_cast<std::size_t>(row) * group_of_.size() + static_cast<std::size_t>(column);
  }
  void add_group(Group group, std::string stat_block = {});
  void count_footer(const std::vector<engine::Draw>& draws, std::size_t total);

  TrendPage page_;
  std::vector<Group> groups_;
  // The engine's statistics block behind each group, empty when the model counts it.
  std::vector<std::string> stat_blocks_;
  std::vector<int> first_;
  std::vector<int> group_of_;
  std::vector<Row> rows_;
  long long counted_ = 0;
  std::vector<std::uint8_t> hits_;
  std::vector<std::int32_t> figures_;
  std::vector<std::int16_t> first_hit_;
  std::vector<Footer> footer_;
};

}  // namespace qingshu

/*
 * Shows statistic items as table cells, one item per row. data() handles alignment and the colours
 * of the heat column first, then the columns whose shown text differs from their sort key. The
 * remaining columns leave those switches and share the last one, which returns the same plain
 * number for display and for sorting.
 */
#include "tabs/stats_model.h"

#include <QBrush>
#include <QColor>

namespace qingshu {
namespace {

// The order must match the titles given to the base constructor, since data() chooses the figure
// by column number.
enum Column {
  kOption,
  kNumbers,
  kCount,
  kCurrent,
  kMaxMiss,
  kAverage,
  kRatio,
  kRun,
  kMaxRun,
  kHeat,
};

QString two_places(double value) { return QString::number(value, 'f', 2); }

}  // namespace

StatsModel::StatsModel(QObject* parent)
    : RowTableModel(
          {QStringLiteral("选项"), QStringLiteral("注数"), QStringLiteral("出现"),
           QStringLiteral("当前遗漏"), QStringLiteral("最大遗漏"), QStringLiteral("平均遗漏"),
           QStringLiteral("欲出几率"), QStringLiteral("当前连出"), QStringLiteral("最大连出"),
           QStringLiteral("冷热")},
          parent) {}

void StatsModel::set_items(std::vector<engine::StatItem> items) { reset_rows(std::move(items)); }

QVariant StatsModel::data(const QModelIndex& index, int role) const {
  const engine::StatItem* row = row_at(index, false);
  if (row == nullptr) return {};
  const engine::StatItem& item = *row;
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role == Qt::BackgroundRole && column == kHeat) {
    // Warm and cool tints, told apart by lightness as well as hue; the word says it too.
    if (item.heat == "热") return QBrush(QColor(0xF6, 0xC4, 0xB0));
    if (item.heat == "冷") return QBrush(QColor(0xC6, 0xDC, 0xF5));
    return {};
  }
  // The tints are fixed light colours, so the text gets a fixed dark one instead of depending on
  // the palette.
  if (role == Qt::ForegroundRole && column == kHeat && !item.heat.empty()) {
    return QBrush(QColor(0x20, 0x20, 0x20));
  }
  // What differs between what a cell shows and how it sorts.
  if (role == Qt::DisplayRole) {
    switch (column) {
      case kOption:
        return QString::fromStdString(item.label);
      case kAverage:
        return two_places(item.average_miss);
      case kRatio:
        return item.ratio ? two_places(*item.ratio) : QStringLiteral("—");
      case kHeat:
        return item.heat.empty() ? QStringLiteral("—") : QString::fromStdString(item.heat);
      default:
        break;
    }
  } else if (role == Qt::UserRole) {
    switch (column) {
      case kOption:
        // Sorting by the row index brings back the order in which the items were set, rather than
        // ordering the labels as text.
        return index.row();
      case kAverage:
        return item.average_miss;
      case kRatio:
        // A missing ratio is shown as a dash and sorts as -1, below a ratio of 0.
        return item.ratio ? *item.ratio : -1.0;
      case kHeat:
        // The words sort by warmth, 2 for 热 down to 0 for 冷; an empty or other word gets -1 and
        // falls below them.
        return item.heat == "热" ? 2 : item.heat == "温" ? 1 : item.heat == "冷" ? 0 : -1;
      default:
        break;
    }
  } else {
    return {};
  }
  switch (column) {
    case kNumbers:
      return item.numbers;
    case kCount:
      return item.count;
    case kCurrent:
      return item.current;
    case kMaxMiss:
      return item.max_miss;
    case kRun:
      return item.run;
    case kMaxRun:
      return item.max_run;
    default:
      return {};
  }
}

}  // namespace qingshu

#include "tabs/draw_result_model.h"

#include <array>

#include <QBrush>

#include "tabs/history_format.h"
#include "window/app_info.h"

namespace qingshu {
namespace {

enum Column { kPeriod, kNumber, kKept, kFailed, kColumns };

const std::array<QString, kColumns> kHeaders{QStringLiteral("期号"), QStringLiteral("号码"),
                                             QStringLiteral("结果"),
                                             QStringLiteral("没通过的条件")};

}  // namespace

void DrawResultModel::set_results(std::vector<engine::BacktestDraw> results) {
  beginResetModel();
  results_ = std::move(results);
  endResetModel();
}

int DrawResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(results_.size());
}

int DrawResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant DrawResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const engine::BacktestDraw& line =
      results_[results_.size() - 1 - static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::TextAlignmentRole:
      return QVariant(index.column() == kFailed ? Qt::AlignLeft | Qt::AlignVCenter
                                                : Qt::AlignCenter);
    case Qt::ForegroundRole:
      if (index.column() != kKept) return {};
      return QBrush(line.kept ? kKeptColor : kRejectedColor);
    case Qt::ToolTipRole:
      // A long list of failed conditions is cut at the column's edge.
      if (index.column() != kFailed) return {};
      break;
    case Qt::DisplayRole:
      break;
    default:
      return {};
  }
  switch (index.column()) {
    case kPeriod:
      return QString::fromStdString(line.period);
    case kNumber:
      return history::number_text(line.number);
    case kKept:
      return line.kept ? QStringLiteral("留下") : QStringLiteral("被过滤");
    case kFailed:
      return line.failed ? failed_text(*line.failed) : QString();
    default:
      return {};
  }
}

QVariant DrawResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= kColumns) return {};
  return kHeaders[static_cast<std::size_t>(section)];
}

}  // namespace qingshu

/*
 * Turns the tested draws of a back-test into table cells: data() fetches the row, settles
 * alignment and colour by role, and lets text requests go on to a second switch by column.
 */
#include "tabs/draw_result_model.h"

#include <QBrush>

#include <engine/numbers.h>

#include "base/app_info.h"
#include "tabs/history_format.h"

namespace qingshu {
namespace {

// The order has to match the header texts given to RowTableModel below.
enum Column { kPeriod, kNumber, kKept, kFailed, kColumns };

}  // namespace

DrawResultModel::DrawResultModel(QObject* parent)
    : RowTableModel({QStringLiteral("期号"), QStringLiteral("号码"), QStringLiteral("结果"),
                     QStringLiteral("没通过的条件")},
                    parent) {}

QVariant DrawResultModel::data(const QModelIndex& index, int role) const {
  const engine::BacktestDraw* row = row_at(index, true);
  if (row == nullptr) return {};
  const engine::BacktestDraw& line = *row;
  switch (role) {
    case Qt::TextAlignmentRole:
      return QVariant(index.column() == kFailed ? Qt::AlignLeft | Qt::AlignVCenter
                                                : Qt::AlignCenter);
    case Qt::ForegroundRole:
      if (index.column() != kKept) return {};
      // A group hit counts as kept, so it has the same colour as a draw that stayed.
      return QBrush(line.kept ? kKeptColor : kRejectedColor);
    case Qt::ToolTipRole:
      // A long list of failed conditions is cut at the column's edge.
      if (index.column() != kFailed) return {};
      // Leads on to the column switch, so the tooltip is the same text as the cell.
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
      return QString::fromStdString(engine::number_text(line.number));
    case kKept:
      // In 组选 a group ticket wins when some ordering of the draw survives.
      if (line.kept && !line.exact) return QStringLiteral("组选命中");
      return line.kept ? QStringLiteral("留下") : QStringLiteral("被过滤");
    case kFailed:
      // Without a recorded failure the cell is an empty string.
      return line.failed ? failed_text(*line.failed) : QString();
    default:
      return {};
  }
}

}  // namespace qingshu

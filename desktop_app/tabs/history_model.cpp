/*
 * Shows the draws of one game as table rows, newest first, while the rows themselves stay in
 * stored order, oldest first. A pending draw has no place among the rows: it takes view row 0 and
 * pushes the others down by one. rowCount, draw_at and index_of all apply that shift and must
 * agree on it; data tells the pending row by draw_at returning null.
 */
#include "tabs/history_model.h"

#include <algorithm>
#include <string_view>

#include <engine/numbers.h>

namespace qingshu {

HistoryModel::HistoryModel(QObject* parent)
    : RowTableModel({QStringLiteral("期号"), QStringLiteral("日期"), QStringLiteral("开奖号"),
                     QStringLiteral("试机号"), QStringLiteral("形态")},
                    parent) {}

void HistoryModel::set_history(std::vector<engine::Draw> draws,
                               std::optional<engine::PendingDraw> pending) {
  // rowCount and data read pending_ together with the rows, so it is in place before reset_rows
  // puts the new draws in.
  pending_ = std::move(pending);
  reset_rows(std::move(draws));
}

bool HistoryModel::has_trials() const {
  return pending_.has_value() || std::any_of(rows().begin(), rows().end(),
                                             [](const auto& draw) { return !draw.trial.empty(); });
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  // A cell has no children in a flat table, so a valid parent counts zero rows.
  if (parent.isValid()) return 0;
  return static_cast<int>(rows().size()) + (pending_ ? 1 : 0);
}

const engine::Draw* HistoryModel::draw_at(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount()) return nullptr;
  // With three draws and a pending one, view row 0 becomes -1 and gives null, row 1 becomes 0 and
  // gives rows()[2], the newest, and row 3 gives rows()[0].
  const int row = index.row() - (pending_ ? 1 : 0);
  if (row < 0) return nullptr;
  return &rows()[rows().size() - 1 - static_cast<std::size_t>(row)];
}

QModelIndex HistoryModel::index_of(const std::string& period) const {
  // The search runs from the newest end, so the distance from rbegin is already the view row, and
  // of two draws with the same period the later stored one is found.
  const auto found = std::find_if(rows().rbegin(), rows().rend(),
                                  [&](const engine::Draw& draw) { return draw.period == period; });
  if (found == rows().rend()) return {};
  return index(static_cast<int>(found - rows().rbegin()) + (pending_ ? 1 : 0), 0);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  const engine::Draw* draw = draw_at(index);
  // The range check above leaves the pending row as the one case without a draw, so pending_ holds
  // a value here.
  if (draw == nullptr) {
    switch (index.column()) {
      case kPeriod:
        return QString::fromStdString(pending_->period);
      case kDate:
        return QString::fromStdString(pending_->date);
      case kNumber:
        return QStringLiteral("待开奖");
      case kTrial:
        return QString::fromStdString(pending_->trial);
      default:
        return QString();
    }
  }
  switch (index.column()) {
    case kPeriod:
      return QString::fromStdString(draw->period);
    case kDate:
      return QString::fromStdString(draw->date);
    case kNumber:
      return QString::fromStdString(engine::number_text(draw->number));
    case kTrial:
      return QString::fromStdString(draw->trial);
    case kKind: {
      // A string_view need not end in a null character, so its length is passed along.
      const std::string_view name = engine::kind_name(engine::kind_at(draw->number));
      return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    default:
      return {};
  }
}

}  // namespace qingshu

#include "tabs/history_model.h"

namespace qingshu {

HistoryModel::HistoryModel(QObject* parent)
    : RowTableModel({QStringLiteral("期号"), QStringLiteral("号码"), QStringLiteral("形态")},
                    parent) {}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  const history::Draw* row = row_at(index, true);
  if (row == nullptr) return {};
  const history::Draw& draw = *row;
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0:
      return QString::fromStdString(draw.period);
    case 1:
      return history::number_text(draw.number);
    case 2:
      return history::shape_text(draw.number);
    default:
      return {};
  }
}

}  // namespace qingshu

#include "tabs/history_model.h"

#include <string_view>

#include <engine/numbers.h>

namespace qingshu {

HistoryModel::HistoryModel(QObject* parent)
    : RowTableModel({QStringLiteral("期号"), QStringLiteral("号码"), QStringLiteral("形态")},
                    parent) {}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  const engine::Draw* row = row_at(index, true);
  if (row == nullptr) return {};
  const engine::Draw& draw = *row;
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0:
      return QString::fromStdString(draw.period);
    case 1:
      return QString::fromStdString(engine::number_text(draw.number));
    case 2: {
      const std::string_view name = engine::kind_name(engine::kind_at(draw.number));
      return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    default:
      return {};
  }
}

}  // namespace qingshu

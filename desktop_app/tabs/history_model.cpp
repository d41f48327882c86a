#include "tabs/history_model.h"

#include <array>

namespace qingshu {
namespace {

const std::array<QString, 3> kHeaders{QStringLiteral("期号"), QStringLiteral("号码"),
                                      QStringLiteral("形态")};

}  // namespace

void HistoryModel::set_draws(std::vector<history::Draw> draws) {
  beginResetModel();
  draws_ = std::move(draws);
  endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(draws_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const history::Draw& draw = draws_[draws_.size() - 1 - static_cast<std::size_t>(index.row())];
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

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= static_cast<int>(kHeaders.size())) return {};
  return kHeaders[static_cast<std::size_t>(section)];
}

}  // namespace qingshu

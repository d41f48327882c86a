#pragma once

#include <vector>

#include <engine/stats.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The items of one block of the statistics for a table view, in option order.
/// Qt::UserRole gives each cell's sort key; the 冷热 cell is coloured and says its word.
class StatsModel : public RowTableModel<engine::StatItem> {
  Q_OBJECT
 public:
  explicit StatsModel(QObject* parent = nullptr);

  /// Replaces the lines.
  void set_items(std::vector<engine::StatItem> items);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace qingshu

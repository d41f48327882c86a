#pragma once

#include <vector>

#include <engine/backtest.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The conditions of a back-test for a table view, in the order of the per-condition
/// counts. Qt::UserRole gives each cell's sort key.
class RuleModel : public RowTableModel<engine::BacktestRule> {
  Q_OBJECT
 public:
  explicit RuleModel(QObject* parent = nullptr);

  /// Replaces the lines; `draws` is the number of tested draws.
  void set_rules(std::vector<engine::BacktestRule> rules, long long draws);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  long long draws_ = 0;
};

}  // namespace qingshu

#pragma once

#include <vector>

#include <engine/backtest.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The conditions of a back-test for a table view: first the whole set, "全部条件", then each
/// condition in the order of the per-condition counts. Qt::UserRole gives each cell's sort
/// key; kPinnedRole is true on the whole set's row, which stays on top.
class RuleModel : public RowTableModel<engine::BacktestRule> {
  Q_OBJECT
 public:
  static constexpr int kPinnedRole = Qt::UserRole + 1;

  explicit RuleModel(QObject* parent = nullptr);

  /// Replaces the lines with the back-test's.
  void set_result(const engine::BacktestResult& test);
  /// Takes the lines away.
  void clear();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  long long draws_ = 0;
};

}  // namespace qingshu

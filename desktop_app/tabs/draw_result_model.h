#pragma once

#include <vector>

#include <engine/backtest.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The tested draws of a back-test for a table view, newest first: 期号, 号码, 结果 and
/// the conditions the draw failed.
class DrawResultModel : public RowTableModel<engine::BacktestDraw> {
  Q_OBJECT
 public:
  explicit DrawResultModel(QObject* parent = nullptr);

  /// Replaces the lines (oldest first, as the back-test gives them).
  void set_results(std::vector<engine::BacktestDraw> results) { reset_rows(std::move(results)); }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace qingshu

#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "tabs/history_engine.h"

namespace qingshu {

/// The tested draws of a back-test for a table view, newest first: 期号, 号码, 结果 and
/// the conditions the draw failed.
class DrawResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  /// Replaces the lines (oldest first, as the back-test gives them).
  void set_results(std::vector<engine::BacktestDraw> results);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<engine::BacktestDraw> results_;
};

}  // namespace qingshu

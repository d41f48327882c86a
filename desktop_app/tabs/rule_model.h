#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "tabs/history_engine.h"

namespace qingshu {

/// The conditions of a back-test for a table view, in the order of the per-condition
/// counts. Qt::UserRole gives each cell's sort key.
class RuleModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  /// Replaces the lines; `draws` is the number of tested draws.
  void set_rules(std::vector<engine::BacktestRule> rules, long long draws);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<engine::BacktestRule> rules_;
  long long draws_ = 0;
};

}  // namespace qingshu

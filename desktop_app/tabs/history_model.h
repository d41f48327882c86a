#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "tabs/history_engine.h"

namespace qingshu {

/// The stored draws for a table view, newest first: 期号, 号码, 形态.
class HistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  /// Replaces the draws (oldest first, as stored).
  void set_draws(std::vector<history::Draw> draws);
  /// The draws, oldest first.
  const std::vector<history::Draw>& draws() const { return draws_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<history::Draw> draws_;
};

}  // namespace qingshu

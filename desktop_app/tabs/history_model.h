#pragma once

#include <vector>

#include <engine/history.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The stored draws for a table view, newest first: 期号, 号码, 形态.
class HistoryModel : public RowTableModel<engine::Draw> {
  Q_OBJECT
 public:
  explicit HistoryModel(QObject* parent = nullptr);

  /// Replaces the draws (oldest first, as stored).
  void set_draws(std::vector<engine::Draw> draws) { reset_rows(std::move(draws)); }
  /// The draws, oldest first.
  const std::vector<engine::Draw>& draws() const { return rows(); }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace qingshu

#pragma once

#include <optional>
#include <vector>

#include <engine/history.h>

#include "tabs/row_table_model.h"

namespace qingshu {

/// The stored draws for a table view, newest first: 期号, 日期, 开奖号, 试机号, 形态. A
/// pending draw (its 试机号 known, its number not drawn yet) is the top row.
class HistoryModel : public RowTableModel<engine::Draw> {
  Q_OBJECT
 public:
  enum Column { kPeriod, kDate, kNumber, kTrial, kKind };

  explicit HistoryModel(QObject* parent = nullptr);

  /// Replaces the draws (oldest first, as stored) and the pending draw.
  void set_history(std::vector<engine::Draw> draws, std::optional<engine::PendingDraw> pending);
  /// Replaces the draws and drops the pending draw.
  void set_draws(std::vector<engine::Draw> draws) { set_history(std::move(draws), std::nullopt); }
  /// The draws, oldest first.
  const std::vector<engine::Draw>& draws() const { return rows(); }
  const std::optional<engine::PendingDraw>& pending() const { return pending_; }
  /// Some draw, or the pending one, has a 试机号.
  bool has_trials() const;
  /// The stored draw shown in that row; nullptr for the pending row and outside the table.
  const engine::Draw* draw_at(const QModelIndex& index) const;

  /// The first cell of the stored draw of `period`; invalid when there is none.
  QModelIndex index_of(const std::string& period) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::optional<engine::PendingDraw> pending_;
};

}  // namespace qingshu

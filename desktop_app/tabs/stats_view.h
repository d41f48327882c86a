#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include <engine/history.h>
#include <engine/stats.h>

#include "tabs/tab_hooks.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace qingshu {

class StatsModel;

/// "遗漏统计": the statistics of the newest draws, block by block, and the chosen
/// options turned into a condition with "保留所选" or "排除所选".
class StatsView : public QWidget {
  Q_OBJECT
 public:
  StatsView(QWidget* parent, TabHooks hooks);

  /// Follows the history: the statistics of these draws (oldest first), counted when the
  /// view is shown.
  void set_draws(const std::vector<engine::Draw>& draws);
  /// The newest period known to exist (a pending 试机号's, a source's newest), stored or not:
  /// the sentence of the draws counted says when it is missing from them.
  void set_newest_known(std::optional<std::string> period);
  /// "保留所选" (`keep`) or "排除所选": the selected options into their condition.
  void choose(bool keep);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The chooser's blocks, put in at the first count: listing them builds the engine's
  // statistics catalogue, which nothing needs before the view is seen.
  void fill_chooser();
  // Counts now when the view is seen, else at its next showing.
  void refresh();
  void recount();
  void show_block();

  TabHooks hooks_;
  std::vector<engine::Draw> draws_;
  std::optional<std::string> newest_known_;
  engine::HistoryStats stats_;
  QComboBox* block_;
  QLineEdit* last_;
  QLabel* covered_;
  QLabel* count_;
  StatsModel* model_;
  QSortFilterProxyModel* sort_;
  QTableView* table_;
  // The figures no longer match the draws or the chosen window of draws.
  bool stale_ = true;
};

}  // namespace qingshu

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include <engine/history.h>
#include <engine/stats.h>

#include "tabs/conditions_host.h"
#include "tabs/draw_figures_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace qingshu {

class StatsModel;

/// "遗漏统计": the statistics of the newest draws, block by block, and the chosen
/// options turned into a condition with "保留所选" or "排除所选".
class StatsView : public DrawFiguresView {
  Q_OBJECT
 public:
  StatsView(QWidget* parent, ConditionsHost& host);

  /// "保留所选" (`keep`) or "排除所选": the selected options into their condition; the
  /// sentence of what changed stays in the view with "转到缩水" until the next choice.
  void choose(bool keep);

 signals:
  /// "转到缩水": the player wants to see the condition just changed.
  void conditions_wanted();
  /// A sentence for the window's status line.
  void status_said(const QString& sentence);

 protected:
  void recount() override;

 private:
  // The chooser's blocks, put in at the first count: listing them builds the engine's
  // statistics catalogue, which nothing needs before the view is seen.
  void fill_chooser();
  void show_block();

  ConditionsHost& host_;
  engine::HistoryStats stats_;
  QComboBox* block_;
  QLineEdit* last_;
  QLabel* covered_;
  QLabel* count_;
  QWidget* chosen_row_;
  QLabel* chosen_;
  StatsModel* model_;
  QSortFilterProxyModel* sort_;
  QTableView* table_;
};

}  // namespace qingshu

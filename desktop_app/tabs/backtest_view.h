#pragma once

#include <vector>

#include <QWidget>

#include <engine/history.h>

#include "files/history_file.h"
#include "tabs/conditions_host.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace qingshu {

class DrawResultModel;
class HitStrip;
class PinnedSortModel;
class RuleModel;

/// "回测": the window's conditions checked against the newest draws, the summary of what
/// they would have won, and the figures per condition and per draw.
class BacktestView : public QWidget {
  Q_OBJECT
 public:
  BacktestView(QWidget* parent, ConditionsHost& host);

  /// Follows the history: the draws to test against (oldest first).
  void set_draws(const std::vector<engine::Draw>& draws);
  /// "开始回测": checks the window's conditions against the newest draws; a failure
  /// shows an error box and changes nothing.
  void run();
  /// Takes away a shown result.
  void clear();

  /// The entries kept in data/backtest.json: how many draws and the prizes.
  void put_entries(const BacktestEntries& entries);
  void take_entries(BacktestEntries& entries) const;

 signals:
  /// A back-test ran: its entries are worth keeping.
  void ran();
  /// A sentence for the window's status line.
  void status_said(const QString& sentence);

 private:
  ConditionsHost& host_;
  std::vector<engine::Draw> draws_;
  QLineEdit* last_;
  QLineEdit* prize_direct_;
  QLineEdit* prize_zu3_;
  QLineEdit* prize_zu6_;
  QLabel* summary_;
  HitStrip* strip_;
  RuleModel* rule_model_;
  PinnedSortModel* rule_sort_;
  QTableView* rule_view_;
  DrawResultModel* draw_model_;
  QTableView* draw_view_;
};

}  // namespace qingshu

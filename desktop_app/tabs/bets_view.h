#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include <engine/backtest.h>
#include <engine/history.h>

#include "files/history_file.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qingshu {

/// "投注记录": the tickets kept in data/bets.json for the chosen game, each with what it won
/// once its period is drawn, and the totals over the chosen span. What a record won is
/// computed when the page is shown, never stored.
class BetsView : public QWidget {
  Q_OBJECT
 public:
  /// `prizes` gives the prizes of the back-test's entries as they are when the page computes.
  BetsView(QWidget* parent, std::function<engine::Prizes()> prizes);

  /// Follows the history: the chosen game ("3d" or "pl3") and its draws (oldest first).
  /// Shown now when the page is in sight.
  void set_draws(const std::vector<engine::Draw>& draws, const QString& game);
  /// data/bets.json changed: read again when the page is in sight.
  void records_changed();

  /// The prizes of the back-test's entries; an entry that is not a whole number gives the
  /// usual prize.
  static engine::Prizes prizes_of(const BacktestEntries& entries);

 signals:
  /// A sentence for the status bar.
  void status_said(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Reads data/bets.json and shows its records of the game with their results.
  void refresh();
  // "删除所选记录…": takes the chosen record out of data/bets.json once the player agrees.
  void remove_selected();

  std::vector<engine::Draw> draws_;
  QString game_ = QStringLiteral("3d");
  std::function<engine::Prizes()> prizes_;
  // Something changed since the page was last shown.
  bool stale_ = true;
  QComboBox* span_;
  QLabel* totals_;
  QLabel* problem_;
  QTableWidget* table_;
  QPushButton* remove_;
  // The records as last read, and the record each shown row stands for.
  engine::json records_;
  std::vector<std::size_t> row_records_;
};

}  // namespace qingshu

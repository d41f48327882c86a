#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include <engine/history.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace qingshu {

class DistributionChart;
class DistributionModel;

/// "分布": how the newest draws spread over 和值, 跨度, 形态 or 组选形态, beside the share of
/// the 1000 numbers, as bars and as a table.
///
/// Object names: "distribution_view"; the figure "distribution_figure", the draws
/// "distribution_n", the sentence of the draws counted "distribution_covered", the chart
/// "distribution_chart", the table "distribution_table".
class DistributionView : public QWidget {
  Q_OBJECT
 public:
  explicit DistributionView(QWidget* parent = nullptr);

  /// Follows the history: these draws (oldest first), counted when the view is shown.
  void set_draws(const std::vector<engine::Draw>& draws);
  /// The newest period known to exist, stored or not; see StatsView::set_newest_known.
  void set_newest_known(std::optional<std::string> period);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void recount();

  std::vector<engine::Draw> draws_;
  std::optional<std::string> newest_known_;
  QComboBox* figure_;
  QLineEdit* last_;
  QLabel* covered_;
  DistributionChart* chart_;
  DistributionModel* model_;
  QTableView* table_;
  bool stale_ = true;
};

}  // namespace qingshu

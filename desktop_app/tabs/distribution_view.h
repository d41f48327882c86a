#pragma once

#include <optional>
#include <string>
#include <vector>

#include <engine/history.h>

#include "tabs/draw_figures_view.h"

class QBoxLayout;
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
///
/// The table stands beside the chart when the page is wide enough for both, and under it
/// otherwise, so the page never asks for more width than the chart alone.
class DistributionView : public DrawFiguresView {
  Q_OBJECT
 public:
  explicit DistributionView(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  void recount() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QComboBox* figure_;
  QLineEdit* last_;
  QLabel* covered_;
  QBoxLayout* body_;
  DistributionChart* chart_;
  DistributionModel* model_;
  QTableView* table_;
};

}  // namespace qingshu

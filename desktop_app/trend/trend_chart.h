#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QStaticText>
#include <QWidget>

#include "trend/trend_model.h"

namespace qingshu {

/// The basic trend chart drawn with QPainter: the header, one row per draw (oldest at
/// the top), the footer, and the header again under it. Sizes follow the font; only the
/// rows in view are painted.
class TrendChart : public QWidget {
  Q_OBJECT
 public:
  explicit TrendChart(QWidget* parent = nullptr);

  /// Shows a model; `title` says which draws it holds, for the accessible description.
  void set_model(std::shared_ptr<const TrendModel> model);
  const TrendModel* model() const { return model_.get(); }
  /// "显示遗漏" and "折线".
  void set_show_miss(bool on);
  void set_show_lines(bool on);

  QSize sizeHint() const override;
  /// The y of a data row's top edge.
  int row_top(int row) const;
  /// Paints whatever of the chart lies in `area` (widget coordinates).
  void paint(QPainter& painter, const QRect& area);
  /// The tooltip text at a point; empty outside the draws.
  QString tooltip_at(const QPoint& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void lay_out();
  const QStaticText& figure(int value);
  int column_at(int x) const;

  std::shared_ptr<const TrendModel> model_;
  bool show_miss_ = true;
  bool show_lines_ = true;
  QFont small_;
  QFont bold_;
  int row_height_ = 0;
  int header_rows_ = 2;
  int footer_rows_ = 5;
  // Left edges of the painted columns, one past the last at the end.
  std::vector<int> left_;
  std::unordered_map<int, QStaticText> figures_;
  std::vector<QStaticText> digits_;
};

}  // namespace qingshu

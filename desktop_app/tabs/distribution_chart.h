#pragma once

#include <QWidget>

#include <engine/distribution.h>

namespace qingshu {

/// The bars of a distribution painted with QPainter: for each value, the draws' share beside
/// the share of the 1000 numbers, under a legend. Sizes follow the font.
class DistributionChart : public QWidget {
  Q_OBJECT
 public:
  explicit DistributionChart(QWidget* parent = nullptr);

  void set_distribution(engine::Distribution distribution);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  /// The tooltip at a point: the value's figures; empty away from the bars.
  QString tooltip_at(const QPoint& point) const;

  /// The colours of the two bars: the draws' and the numbers'.
  static QColor drawn_color();
  static QColor numbers_color();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The rectangle the bars stand in.
  QRect plot_area() const;
  // The value under x, or -1.
  int row_at(int x) const;

  engine::Distribution distribution_;
};

}  // namespace qingshu

#pragma once

#include <vector>

#include <QAbstractScrollArea>

#include <engine/backtest.h>

namespace qingshu {

/// The checked draws of a back-test as a row of cells, oldest at the left and newest at the
/// right: a kept draw's cell in colour, the others grey. It scrolls sideways and, once filled,
/// shows the newest end. Hovering a cell tells the draw and the conditions it failed.
class HitStrip : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit HitStrip(QWidget* parent = nullptr);

  /// Replaces the cells (the draws oldest first, as the back-test gives them).
  void set_results(std::vector<engine::BacktestDraw> results);
  int cell_count() const { return static_cast<int>(results_.size()); }
  /// The cell of a draw in the viewport's coordinates, as scrolled now.
  QRect cell_rect(int index) const;
  /// The tooltip at a point of the viewport: the draw's period, number and failed
  /// conditions; empty away from the cells.
  QString tooltip_at(const QPoint& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// The colour of a kept draw's cell and of the others.
  static QColor kept_color();
  static QColor missed_color();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  int cell_width() const;
  int step() const;
  int cell_height() const;
  // The draw under viewport x, or -1.
  int index_at(int x) const;
  // Fits the scroll bar to the cells; keeps the newest end in view when it was.
  void update_bar();

  std::vector<engine::BacktestDraw> results_;
  bool follow_newest_ = true;
};

}  // namespace qingshu

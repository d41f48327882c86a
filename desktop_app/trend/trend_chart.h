#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QStaticText>

#include "trend/trend_model.h"

namespace qingshu {

/// One trend chart page drawn with QPainter from a TrendModel: the header, one row per draw
/// (oldest at the top) and the footer. The header stays at the top of the view while the
/// rows scroll under it, and moves sideways with them. Sizes follow the font; only the rows
/// in view are painted.
///
/// Two coordinate systems: the chart's (the whole chart as a picture has it: the header at
/// 0, the rows, the footer) and the view's (the viewport's pixels).
class TrendChart : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TrendChart(QWidget* parent = nullptr);

  /// Shows a model, scrolled to the newest draw.
  void set_model(std::shared_ptr<const TrendModel> model);
  const TrendModel* model() const { return model_.get(); }
  /// "显示遗漏" and "折线".
  void set_show_miss(bool on);
  void set_show_lines(bool on);

  /// The whole chart: the header, the rows and the footer.
  QSize chart_size() const;
  /// A picture of the chart, which repeats the header under the footer.
  QSize picture_size() const;
  int row_height() const { return row_height_; }
  /// The height of the header, which the view keeps at its top.
  int header_height() const { return 2 * row_height_; }
  /// The y of a data row's top edge in the chart.
  int row_top(int row) const { return header_height() + row * row_height_; }
  /// A cell of a data row in the view, whether or not it is in sight.
  QRect cell_in_view(int row, int column) const;
  /// Scrolls to the newest draw and stays there through resizes until the player scrolls away.
  /// The footer shows under it when the view has room for ten draws above the footer;
  /// otherwise it waits below, a scroll away.
  void scroll_to_newest();

  /// Paints whatever of the picture lies in `area` (chart coordinates).
  void paint(QPainter& painter, const QRect& area);
  /// Paints `area` of a view scrolled by `offset`: the header at the top, the rows and the
  /// footer under it (view coordinates).
  void paint_view(QPainter& painter, const QRect& area, const QPoint& offset);
  /// The tooltip text at a point of the view; empty outside the draws.
  QString tooltip_at(const QPoint& point) const;

  QSize sizeHint() const override;

 signals:
  /// A double click on a draw's number (开奖号).
  void number_activated(const QString& number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The scroll position of scroll_to_newest().
  int newest_scroll() const;
  /// A painted column: its left edge and width in the chart, whether a firm line stands at
  /// its left (a group's or a section's edge) and whether it is its group's first.
  struct Column {
    int left = 0;
    int width = 0;
    bool firm = false;
    bool edge = false;
  };

  void lay_out();
  void make_marks();
  void update_scroll_bars();
  const QPixmap& figure(int value);
  QRect cell(int column, int top, int rows = 1) const;
  QRect span(int from, int to, int top, int rows = 1) const;
  int width() const { return columns_.empty() ? 0 : columns_.back().left + columns_.back().width; }
  int column_at(int x) const;
  /// The data row at a y of the chart, or −1.
  int row_at(int y) const;
  /// The chart point under a point of the view; nothing in the header.
  QPoint chart_point(const QPoint& view_point) const;

  /// The rows, lines, footer and grid in `area` (chart coordinates), on a white ground.
  void paint_body(QPainter& painter, const QRect& area);
  void paint_header(QPainter& painter, int left, int right);
  void paint_rows(QPainter& painter, int first, int last);
  void paint_lines(QPainter& painter, int first, int last);
  void paint_footer(QPainter& painter);
  void paint_grid(QPainter& painter, const QRect& area);

  std::shared_ptr<const TrendModel> model_;
  bool show_miss_ = true;
  bool show_lines_ = true;
  bool follow_newest_ = true;
  QFont small_;
  QFont bold_;
  int row_height_ = 0;
  std::vector<Column> columns_;
  // The prepared texts: omissions by value, a marks column's label by column.
  std::unordered_map<int, QPixmap> figures_;
  std::vector<QStaticText> labels_;
  // A hit's mark by column.
  std::vector<QPixmap> marks_;
};

}  // namespace qingshu

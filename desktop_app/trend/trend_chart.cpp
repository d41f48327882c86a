/*
 * Draws a scrollable trend chart of draws, with a two-line header that stays in place and a footer
 * of totals under the newest draw. lay_out() turns the model and the font into columns_, labels_
 * and marks_, all indexed by the model's column number, and must run again when the model or the
 * font changes. paint_view() draws the visible part at the scroll offset, while paint() draws in
 * chart coordinates for a picture; both share paint_body() and paint_header(). The same geometry,
 * read backwards by row_at() and column_at(), serves tooltips and double clicks. follow_newest_
 * decides whether a changed scroll range moves the view to the newest draw.
 */
#include "trend/trend_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>

#include <engine/numbers.h>

namespace qingshu {
namespace {

using Cells = TrendModel::Cells;

// The groups' colours, told apart by hue and by lightness, all dark enough for white text.
const std::array<QColor, 6> kPalette = {
    QColor(0xB0, 0x3A, 0x2E),  // brick red
    QColor(0x1F, 0x5F, 0xA8),  // blue
    QColor(0x6C, 0x3F, 0xA0),  // purple
    QColor(0x9A, 0x5B, 0x00),  // brown
    QColor(0x1E, 0x7F, 0x74),  // teal
    QColor(0x45, 0x5A, 0x64),  // slate
};

// Colour numbers past the end of the palette wrap round: with 6 colours, number 7 gives index 1,
// the blue.
QColor colour_of(const TrendModel::Group& group) {
  return kPalette[static_cast<std::size_t>(group.colour) % kPalette.size()];
}

// The titles must stay in the order of the cases in footer_text(), because both are looked up with
// the same footer row.
const std::array<QString, TrendModel::kFooterRows> kFooterTitles = {
    QStringLiteral("出现次数"), QStringLiteral("当前遗漏"), QStringLiteral("平均遗漏"),
    QStringLiteral("最大遗漏"), QStringLiteral("最大连出")};

QString footer_text(const TrendModel::Footer& figures, int row) {
  switch (row) {
    case 0:
      return QString::number(figures.count);
    case 1:
      return QString::number(figures.current);
    case 2:
      return QString::number(figures.average_miss, 'f', 2);
    case 3:
      return QString::number(figures.max_miss);
    default:
      return QString::number(figures.max_run);
  }
}

QString text_of(const std::string& text) { return QString::fromStdString(text); }

QString number_text(int number) { return QString::fromStdString(engine::number_text(number)); }

// Where a text goes to stand in the middle of a box, on whole pixels: a glyph drawn at a
// fraction of a pixel may come out a shade different from one drawing to the next.
QPoint centred(const QRect& box, const QStaticText& text) {
  // The text size is rounded to whole pixels and the halves are integer divisions: a text 17 wide
  // in a box 30 wide starts 6 pixels in.
  const QSize size = text.size().toSize();
  return {box.left() + (box.width() - size.width()) / 2,
          box.top() + (box.height() - size.height()) / 2};
}

const QColor kGrid(0xD0, 0xD0, 0xD0);
const QColor kFirmGrid(0x80, 0x80, 0x80);
const QColor kShade(0xF4, 0xF6, 0xF8);
const QColor kHeadShade(0xE8, 0xEC, 0xF0);
const QColor kMissText(0xA0, 0xA0, 0xA0);
// The fewest draws a view shows above the footer when it opens on the newest draw.
constexpr int kDrawsAboveFooter = 10;

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("trend_chart"));
  setAccessibleName(QStringLiteral("走势图"));
  // Qt no longer clears the viewport before a paint event, so paint_view() has to fill its whole
  // area first, even when there is no model.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setBackgroundRole(QPalette::Base);
  QScrollBar* vertical = verticalScrollBar();
  // A range change from new rows, a new font or a resize would leave the view at its old offset.
  // It is moved along only while the user has not scrolled away.
  connect(vertical, &QScrollBar::rangeChanged, this, [this, vertical] {
    if (follow_newest_) vertical->setValue(newest_scroll());
  });
  connect(vertical, &QScrollBar::valueChanged, this, [this, vertical](int value) {
    // Both resting places count as following: the one newest_scroll() picks, and the very bottom,
    // where the footer is in full view. Scrolling anywhere else stops the following, and scrolling
    // back resumes it.
    follow_newest_ = value == newest_scroll() || value == vertical->maximum();
  });
  lay_out();
}

void TrendChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) lay_out();
  QAbstractScrollArea::changeEvent(event);
}

// The column table: every group's columns from the model, each as wide as the font needs
// for its labels, its title and its footer figures.
void TrendChart::lay_out() {
  // The small font is 0.8 of the normal one, so 10 points become 8. It is used for omissions,
  // footer figures and repeat counts.
  small_ = font();
  small_.setPointSizeF(font().pointSizeF() * 0.8);
  bold_ = font();
  bold_.setBold(true);
  const QFontMetrics fm(font());
  const QFontMetrics bold_fm(bold_);
  const QFontMetrics small_fm(small_);
  row_height_ = fm.height() + 6;
  const double unit = fm.horizontalAdvance(QLatin1Char('0'));
  columns_.clear();
  labels_.clear();
  figures_.clear();
  if (model_ != nullptr) {
    const auto& groups = model_->groups();
    const auto& rows = model_->rows();
    int left = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const TrendModel::Group& group = groups[g];
      const int first = model_->first_column(static_cast<int>(g));
      const int count = group.columns();
      // The group's width is given in digits. With a width of 2 and a digit 7 pixels wide, the
      // cell starts at 14 + 8 = 22 pixels, and the steps below can only widen it.
      int cell = static_cast<int>(std::ceil(group.width * unit)) + 8;
      const QString title = text_of(group.title);
      if (group.cells == Cells::marks) {
        // A marks cell is at least as wide as a row is high, so that the disc, whose size comes
        // from the row height, fits inside it.
        cell = std::max(cell, row_height_);
        for (int k = 0; k < count; ++k) {
          cell = std::max(
              cell,
              bold_fm.horizontalAdvance(text_of(group.labels[static_cast<std::size_t>(k)])) + 8);
          for (int f = 0; f < TrendModel::kFooterRows; ++f)
            cell = std::max(
                cell, small_fm.horizontalAdvance(footer_text(model_->footer(first + k), f)) + 6);
        }
        // The title spans the group.
        const int need = bold_fm.horizontalAdvance(title) + 8;
        // The division rounds up so that the columns together hold the title. If it needs 100
        // pixels and 3 columns of 30 give 90, each becomes (100 + 2) / 3 = 34, which makes 102.
        if (cell * count < need) cell = (need + count - 1) / count;
      } else {
        cell = std::max(cell, bold_fm.horizontalAdvance(title) + 12);
        if (group.cells == Cells::period) {
          std::size_t longest = 0;
          for (const TrendModel::Row& row : rows) longest = std::max(longest, row.period.size());
          cell =
              std::max(cell, static_cast<int>(std::ceil(unit * static_cast<double>(longest))) + 16);
        }
      }
      for (int k = 0; k < count; ++k) {
        // An entry in breaks names the column after which a firm line falls, so the line belongs
        // to the left side of the next one. A break of 2 makes column 3 of the group firm.
        const bool firm = k == 0 || std::find(group.breaks.begin(), group.breaks.end(), k - 1) !=
                                        group.breaks.end();
        columns_.push_back({left, cell, firm, k == 0});
        left += cell;
        // Columns without marks get an empty label, so that labels_ keeps the same index as
        // columns_.
        QStaticText label(group.cells == Cells::marks
                              ? text_of(group.labels[static_cast<std::size_t>(k)])
                              : QString());
        label.setTextFormat(Qt::PlainText);
        // Prepared in the bold font because make_marks() and paint_header() both draw the labels
        // in it.
        label.prepare(QTransform(), bold_);
        labels_.push_back(std::move(label));
      }
    }
    // The footer's titles sit in 期号 and 开奖号 together.
    if (columns_.size() >= 2) {
      // The titles have four characters each, so measuring one of them is enough.
      const int need = bold_fm.horizontalAdvance(kFooterTitles[4]) + 12;
      const int have = columns_[0].width + columns_[1].width;
      if (have < need) {
        // The second column takes up the whole shortage, and the columns after it move right by as
        // much. If 130 pixels are needed and 110 are there, column 1 grows by 20 and column 2
        // starts 20 further on.
        columns_[1].width += need - have;
        for (std::size_t c = 2; c < columns_.size(); ++c) columns_[c].left += need - have;
      }
    }
  }
  // The marks copy column widths and labels, so they are drawn only once both are final. The
  // scroll ranges below depend on the final widths too.
  make_marks();
  updateGeometry();
  update_scroll_bars();
  viewport()->update();
}

// A hit's mark, drawn once per column: a disc or a box in the group's colour with the
// option's label in white.
void TrendChart::make_marks() {
  marks_.clear();
  if (model_ == nullptr) return;
  const qreal ratio = devicePixelRatioF();
  // The disc keeps 2 pixels free above and below: a row height of 22 gives a radius of 9, a disc
  // 18 pixels across.
  const int radius = row_height_ / 2 - 2;
  for (int c = 0; c < model_->columns(); ++c) {
    const TrendModel::Group& group =
        model_->groups()[static_cast<std::size_t>(model_->group_of(c))];
    const QRect box(0, 0, columns_[static_cast<std::size_t>(c)].width, row_height_);
    // The pixmap is allocated in device pixels and then tagged with the ratio, so painting into it
    // still uses logical sizes. At a ratio of 2, a cell of 30 by 22 gets 60 by 44 pixels.
    QPixmap mark(box.size() * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    // Other columns keep a transparent pixmap, so that marks_ can be indexed by column. The
    // painter lives only inside this block and is finished before the pixmap is moved into the
    // list.
    if (group.cells == Cells::marks) {
      QPainter painter(&mark);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour_of(group));
      if (group.mark == TrendModel::Mark::box) {
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
      } else {
        painter.drawEllipse(QRectF(box).center(), radius, radius);
      }
      const QStaticText& label = labels_[static_cast<std::size_t>(c)];
      painter.setFont(bold_);
      painter.setPen(Qt::white);
      painter.drawStaticText(centred(box, label), label);
    }
    marks_.push_back(std::move(mark));
  }
}

// The model must not be null, since its rows are read at once. Rows run from oldest to newest, so
// the last one supplies the spoken description. The layout comes before the scrolling because
// newest_scroll() needs the new row height and scroll range.
void TrendChart::set_model(std::shared_ptr<const TrendModel> model) {
  model_ = std::move(model);
  const auto& rows = model_->rows();
  if (rows.empty()) {
    setAccessibleDescription(QStringLiteral("走势图，没有开奖号"));
  } else {
    const TrendModel::Row& newest = rows.back();
    setAccessibleDescription(QStringLiteral("走势图，最近 %1 期，最新 %2%3")
                                 .arg(rows.size())
                                 .arg(newest.period.empty()
                                          ? QString()
                                          : text_of(newest.period) + QStringLiteral(" 期 "))
                                 .arg(number_text(newest.number)));
  }
  lay_out();
  scroll_to_newest();
}

// Omissions are drawn inside cells whose widths don't depend on this switch, so a repaint is
// enough and no layout is needed.
void TrendChart::set_show_miss(bool on) {
  show_miss_ = on;
  viewport()->update();
}

void TrendChart::set_show_lines(bool on) {
  show_lines_ = on;
  viewport()->update();
}

QSize TrendChart::chart_size() const {
  const int rows = model_ ? static_cast<int>(model_->rows().size()) : 0;
  // The extra pixel each way leaves room for the closing line at the right and bottom edges.
  // Without a model the height still covers the header and the footer rows.
  return {width() + 1, row_top(rows + TrendModel::kFooterRows) + 1};
}

// paint() repeats the header under the footer, starting 2 pixels above the chart's height so that
// the two share a line. A chart 500 high with a header of 44 starts the copy at 498 and needs 500
// + 44 - 2 = 542.
QSize TrendChart::picture_size() const { return chart_size() + QSize(0, header_height() - 2); }

QSize TrendChart::sizeHint() const {
  const int frame = 2 * frameWidth();
  // The preferred height is the header and 20 rows, however many draws the model holds.
  return {width() + 1 + frame + verticalScrollBar()->sizeHint().width(),
          header_height() + 20 * row_height_ + frame};
}

void TrendChart::update_scroll_bars() {
  const QSize size = chart_size();
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  // The third column is the first one past the two that carry the footer's titles, so one step
  // moves by about one cell of the chart proper. The 20 serves when there are too few columns.
  horizontalScrollBar()->setSingleStep(columns_.size() > 2 ? columns_[2].width : 20);
  verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
  // The header covers part of the view, so a page is shorter by its height; otherwise rows would
  // be skipped at each page. In a very low view a page is still one row.
  verticalScrollBar()->setPageStep(std::max(row_height_, view.height() - header_height()));
  verticalScrollBar()->setSingleStep(row_height_);
}

void TrendChart::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  update_scroll_bars();
}

// The whole viewport is repainted instead of shifting its pixels, because the header must not move
// with a vertical scroll.
void TrendChart::scrollContentsBy(int, int) { viewport()->update(); }

int TrendChart::newest_scroll() const {
  const int maximum = verticalScrollBar()->maximum();
  if (!model_) return maximum;
  // A low view shows draws rather than the figures under them: the footer then waits below
  // the newest draw.
  const int rows_in_view = (viewport()->height() - header_height()) / row_height_;
  // With five footer rows the view needs room for 15 rows to open at the very bottom. A view 300
  // high with a header of 44 and rows of 22 has room for (300 - 44) / 22 = 11, so the newest draw
  // is put at the lower edge instead.
  if (rows_in_view >= TrendModel::kFooterRows + kDrawsAboveFooter) return maximum;
  const int newest_bottom = row_top(static_cast<int>(model_->rows().size()));
  // With few draws the difference can be negative, and then the view stays at the top.
  return std::clamp(newest_bottom - viewport()->height(), 0, maximum);
}

void TrendChart::scroll_to_newest() {
  // The flag is set here because the scroll bar sends no valueChanged when it already stands at
  // that value.
  follow_newest_ = true;
  verticalScrollBar()->setValue(newest_scroll());
}

// An omission as a picture of its own: one blit draws it.
const QPixmap& TrendChart::figure(int value) {
  // Pictures are kept by value for the current font and scale. lay_out() and paintEvent() empty
  // the cache when one of these changes, or old pictures would be drawn.
  auto found = figures_.find(value);
  if (found == figures_.end()) {
    const QString text = QString::number(value);
    const QFontMetrics fm(small_);
    const QSize size(fm.horizontalAdvance(text) + 2, fm.height());
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(small_);
    painter.setPen(kMissText);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    // The painter must let go of the pixmap before it is moved into the cache.
    painter.end();
    found = figures_.emplace(value, std::move(picture)).first;
  }
  return found->second;
}

QRect TrendChart::cell(int column, int top, int rows) const {
  const Column& at = columns_[static_cast<std::size_t>(column)];
  return {at.left, top, at.width, row_height_ * rows};
}

// Both end columns are included, so the width runs from the left edge of the first to the right
// edge of the last.
QRect TrendChart::span(int from, int to, int top, int rows) const {
  const Column& first = columns_[static_cast<std::size_t>(from)];
  const Column& last = columns_[static_cast<std::size_t>(to)];
  return {first.left, top, last.left + last.width - first.left, row_height_ * rows};
}

QRect TrendChart::cell_in_view(int row, int column) const {
  return cell(column, row_top(row))
      .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void TrendChart::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another scale.
  if (!marks_.empty() && marks_.front().devicePixelRatio() != devicePixelRatioF()) {
    // Marks and figures were drawn for the old scale. The figures come back one by one as they are
    // needed, while the marks are remade at once because paint_rows() reads them by index.
    figures_.clear();
    make_marks();
  }
  QPainter painter(viewport());
  paint_view(painter, event->rect(),
             QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

// The area is in viewport coordinates. The painter is moved back by the offset and the area
// forward by it, so the painting methods below work in chart coordinates throughout.
void TrendChart::paint_view(QPainter& painter, const QRect& area, const QPoint& offset) {
  painter.fillRect(area, Qt::white);
  if (!model_) return;
  const int header = header_height();
  // The rows and the footer, under the header.
  const QRect body = area.intersected(QRect(area.left(), header, area.width(), area.height()));
  if (!body.isEmpty()) {
    painter.save();
    painter.setClipRect(body);
    painter.translate(-offset);
    paint_body(painter, body.translated(offset));
    painter.restore();
  }
  // The header, which moves sideways only.
  if (area.top() < header) {
    painter.save();
    // The clip keeps the two halves apart: rows scrolled under the header cannot show through it.
    painter.setClipRect(area.intersected(QRect(area.left(), 0, area.width(), header)));
    painter.translate(-offset.x(), 0);
    paint_header(painter, area.left() + offset.x(), area.right() + offset.x());
    painter.restore();
  }
}

// Here the area is already in chart coordinates, and the painter is used as the caller set it up,
// without a scroll offset.
void TrendChart::paint(QPainter& painter, const QRect& area) {
  painter.fillRect(area, Qt::white);
  if (!model_) return;
  paint_body(painter, area);
  if (area.top() < header_height()) paint_header(painter, area.left(), area.right());
  // A picture repeats the header under the footer, where a long one ends far from the top.
  // Its top line is the footer's last.
  const int bottom = chart_size().height() - 2;
  if (area.bottom() >= bottom) {
    painter.save();
    painter.translate(0, bottom);
    paint_header(painter, area.left(), area.right());
    painter.restore();
  }
}

// The order makes the layers: shading at the bottom, then the connecting lines, then marks and
// texts that cover the line ends, then the footer, and the grid on top.
void TrendChart::paint_body(QPainter& painter, const QRect& area) {
  painter.setFont(font());
  const int count = static_cast<int>(model_->rows().size());
  const int h = row_height_;
  // One row more is taken at each end than the area strictly touches. If rows start at 43 and are
  // 22 high, an area from 250 gives (250 - 43) / 22 = 9, and painting starts at row 8. Without
  // draws, last is -1 and the loops over rows do nothing.
  const int first = std::max(0, (area.top() - row_top(0)) / h - 1);
  const int last = std::min(count - 1, (area.bottom() - row_top(0)) / h + 1);
  for (int r = first; r <= last; ++r) {
    if (r % 2 == 1) painter.fillRect(QRect(0, row_top(r), width(), h), kShade);
  }
  if (show_lines_) {
    // Smoothing is for the slanted lines only; it is switched off again before texts, pictures and
    // grid lines are drawn.
    painter.setRenderHint(QPainter::Antialiasing, true);
    paint_lines(painter, first, last);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  paint_rows(painter, first, last);
  const int footer_top = row_top(count);
  if (footer_top <= area.bottom() && footer_top + TrendModel::kFooterRows * h >= area.top())
    paint_footer(painter);
  paint_grid(painter, area);
}

// The header is drawn from y = 0 of the painter, so that paint() can place a second copy by moving
// the painter. The bounds left and right are chart coordinates and only serve to skip what lies
// outside them.
void TrendChart::paint_header(QPainter& painter, int left, int right) {
  const int h = row_height_;
  painter.fillRect(QRect(0, 0, width(), 2 * h), kHeadShade);
  painter.setFont(bold_);
  const auto& groups = model_->groups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const TrendModel::Group& group = groups[g];
    const int first = model_->first_column(static_cast<int>(g));
    const int last = first + group.columns() - 1;
    // A group without marks has its title centred over both header lines. A marks group puts the
    // title in the upper line and its option labels in the lower one.
    const QRect whole = span(first, last, 0, 2);
    if (whole.right() < left || whole.left() > right) continue;
    if (group.cells != Cells::marks) {
      painter.setPen(Qt::black);
      painter.drawText(whole, Qt::AlignCenter, text_of(group.title));
      continue;
    }
    painter.setPen(colour_of(group));
    painter.drawText(span(first, last, 0), Qt::AlignCenter, text_of(group.title));
    painter.setPen(Qt::black);
    for (int c = first; c <= last; ++c) {
      const QRect box = cell(c, h);
      if (box.right() < left || box.left() > right) continue;
      const QStaticText& label = labels_[static_cast<std::size_t>(c)];
      painter.drawStaticText(centred(box, label), label);
    }
    // The line between the title and the labels.
    painter.setPen(kGrid);
    painter.drawLine(whole.left(), h, whole.right(), h);
  }
  painter.setFont(font());
  // Column lines: firm at a group's edges, light between its labels.
  for (const Column& column : columns_) {
    if (column.left < left - 1 || column.left > right + 1) continue;
    painter.setPen(column.firm ? kFirmGrid : kGrid);
    // A group's edge runs through both header lines. The lines between options start below the
    // title, which spans them.
    painter.drawLine(column.left, column.edge ? 0 : h, column.left, 2 * h);
  }
  painter.setPen(kFirmGrid);
  painter.drawLine(width() - 1, 0, width() - 1, 2 * h);
  painter.drawLine(0, 0, width(), 0);
  painter.drawLine(0, 2 * h - 1, width(), 2 * h - 1);
  painter.drawLine(0, 0, 0, 2 * h);
}

void TrendChart::paint_lines(QPainter& painter, int first, int last) {
  const auto& groups = model_->groups();
  const int count = static_cast<int>(model_->rows().size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].lines) continue;
    painter.setPen(QPen(colour_of(groups[g]), 1.5));
    const int group = static_cast<int>(g);
    // Each step draws the piece from row r - 1 to row r, so row 0 has none and one row past the
    // last is included. For rows 0 to 4 of a longer chart, r runs from 1 to 5, and the piece
    // leaving row 4 is not cut off.
    for (int r = std::max(1, first); r <= std::min(count - 1, last + 1); ++r) {
      const int from = model_->hit_in(r - 1, group);
      const int to = model_->hit_in(r, group);
      // A row without a hit in the group interrupts the line; the rows on either side of it are
      // not joined.
      if (from < 0 || to < 0) continue;
      painter.drawLine(QRectF(cell(from, row_top(r - 1))).center(),
                       QRectF(cell(to, row_top(r))).center());
    }
  }
}

// Texts in three passes, one font each: a QStaticText drawn in another font than it was
// prepared in is laid out again.
void TrendChart::paint_rows(QPainter& painter, int first, int last) {
  const auto& rows = model_->rows();
  const auto& groups = model_->groups();
  const int columns = model_->columns();
  const auto group_of = [&](int c) -> const TrendModel::Group& {
    return groups[static_cast<std::size_t>(model_->group_of(c))];
  };
  painter.setPen(Qt::black);
  for (int r = first; r <= last; ++r) {
    const TrendModel::Row& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columns; ++c) {
      const Cells cells = group_of(c).cells;
      if (cells == Cells::marks) continue;
      // A negative value means there is nothing to show, and the cell stays blank.
      const int value = model_->figure(r, c);
      QString text;
      if (cells == Cells::period) text = text_of(row.period);
      if (cells == Cells::number) text = number_text(row.number);
      if (cells == Cells::trial && value >= 0) text = number_text(value);
      if (cells == Cells::figure && value >= 0) text = QString::number(value);
      if (!text.isEmpty()) painter.drawText(cell(c, row_top(r)), Qt::AlignCenter, text);
    }
  }
  if (show_miss_) {
    for (int r = first; r <= last; ++r) {
      for (int c = 0; c < columns; ++c) {
        // A cell that was hit gets its mark in the next pass, so the omission is drawn only where
        // there is no hit.
        if (group_of(c).cells != Cells::marks || model_->hits(r, c) > 0) continue;
        const int value = model_->figure(r, c);
        if (value < 0) continue;
        const QPixmap& text = figure(value);
        const QRect box = cell(c, row_top(r));
        const QSize size = text.deviceIndependentSize().toSize();
        painter.drawPixmap(box.left() + (box.width() - size.width()) / 2,
                           box.top() + (box.height() - size.height()) / 2, text);
      }
    }
  }
  for (int r = first; r <= last; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (group_of(c).cells != Cells::marks || model_->hits(r, c) == 0) continue;
      // The mark was made at the size of its cell, margins included, so it goes at the corner
      // without any centring.
      painter.drawPixmap(cell(c, row_top(r)).topLeft(), marks_[static_cast<std::size_t>(c)]);
    }
  }
  // A repeated digit (号码分布): a small count at the top right.
  painter.setFont(small_);
  painter.setPen(Qt::black);
  for (int r = first; r <= last; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (group_of(c).cells != Cells::marks) continue;
      const int hits = model_->hits(r, c);
      if (hits > 1) {
        painter.drawText(cell(c, row_top(r)).adjusted(0, -1, -1, 0), Qt::AlignRight | Qt::AlignTop,
                         QString::number(hits));
      }
    }
  }
  painter.setFont(font());
}

void TrendChart::paint_footer(QPainter& painter) {
  const int footer_top = row_top(static_cast<int>(model_->rows().size()));
  const auto& groups = model_->groups();
  painter.fillRect(QRect(0, footer_top, width(), TrendModel::kFooterRows * row_height_),
                   kHeadShade);
  for (int f = 0; f < TrendModel::kFooterRows; ++f) {
    const int top = footer_top + f * row_height_;
    painter.setPen(Qt::black);
    painter.setFont(bold_);
    // The title spans columns 0 and 1, which lay_out() has widened for it; this relies on the
    // model having at least two columns.
    painter.drawText(span(0, 1, top), Qt::AlignCenter, kFooterTitles[static_cast<std::size_t>(f)]);
    painter.setFont(small_);
    for (int c = 0; c < model_->columns(); ++c) {
      if (groups[static_cast<std::size_t>(model_->group_of(c))].cells != Cells::marks) continue;
      painter.drawText(cell(c, top), Qt::AlignCenter, footer_text(model_->footer(c), f));
    }
    painter.setFont(font());
  }
}

// Light lines between rows and columns; firm ones at a group's edges, after every fifth row
// and around the footer.
void TrendChart::paint_grid(QPainter& painter, const QRect& area) {
  const int count = static_cast<int>(model_->rows().size());
  const int bottom = chart_size().height() - 1;
  // Vertical lines start below the header, which draws its own.
  const int top = std::max(area.top(), header_height());
  for (const Column& column : columns_) {
    if (column.left < area.left() - 1 || column.left > area.right() + 1) continue;
    painter.setPen(column.firm ? kFirmGrid : kGrid);
    painter.drawLine(column.left, top, column.left, std::min(area.bottom(), bottom));
  }
  painter.setPen(kFirmGrid);
  painter.drawLine(width(), top, width(), std::min(area.bottom(), bottom));
  const int h = row_height_;
  const int first = std::max(0, (area.top() - row_top(0)) / h);
  const int last = std::min(count + TrendModel::kFooterRows, (area.bottom() - row_top(0)) / h + 1);
  for (int r = first; r <= last; ++r) {
    // The closing line is drawn one pixel higher. It then falls on the row where paint() starts
    // the repeated header, so the two lines coincide.
    const int y = row_top(r) - (r == count + TrendModel::kFooterRows ? 1 : 0);
    const bool firm = r == 0 || (r > 0 && r < count && r % 5 == 0) || r == count ||
                      r == count + TrendModel::kFooterRows;
    painter.setPen(firm ? kFirmGrid : kGrid);
    painter.drawLine(std::max(area.left(), 0), y, std::min(area.right(), width()), y);
  }
}

int TrendChart::column_at(int x) const {
  if (columns_.empty() || x < 0 || x >= width()) return -1;
  // The search finds the first column that starts to the right of x, and the one before it holds
  // x. With left edges at 0, 60 and 130, x = 75 finds index 2 and returns 1.
  const auto at = std::upper_bound(columns_.begin(), columns_.end(), x,
                                   [](int value, const Column& c) { return value < c.left; });
  return static_cast<int>(at - columns_.begin()) - 1;
}

int TrendChart::row_at(int y) const {
  if (!model_ || y < row_top(0)) return -1;
  const int r = (y - row_top(0)) / row_height_;
  // Points in the footer give -1 as well, so they count as no draw.
  return r < static_cast<int>(model_->rows().size()) ? r : -1;
}

QPoint TrendChart::chart_point(const QPoint& view_point) const {
  // The header hides the rows scrolled under it, so a point on it must not reach them. The
  // coordinates -1, -1 are turned down by both row_at() and column_at().
  if (view_point.y() < header_height()) return {-1, -1};
  return view_point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QString TrendChart::tooltip_at(const QPoint& point) const {
  if (!model_) return {};
  const QPoint at = chart_point(point);
  const int r = row_at(at.y());
  const int c = column_at(at.x());
  if (r < 0 || c < 0) return {};
  const TrendModel::Row& row = model_->rows()[static_cast<std::size_t>(r)];
  const QString draw =
      row.period.empty() ? number_text(row.number) : text_of(row.period) + QStringLiteral(" 期");
  const TrendModel::Group& group = model_->groups()[static_cast<std::size_t>(model_->group_of(c))];
  const int value = model_->figure(r, c);
  switch (group.cells) {
    case Cells::period:
    case Cells::number:
      return draw + QStringLiteral(" · 开奖号 %1").arg(number_text(row.number));
    case Cells::trial:
      return draw + (value < 0 ? QStringLiteral(" · 没有试机号")
                               : QStringLiteral(" · 试机号 %1").arg(number_text(value)));
    case Cells::figure:
      return value < 0 ? draw + QStringLiteral(" · 没有试机号")
                       : draw + QStringLiteral(" · %1 %2").arg(text_of(group.title)).arg(value);
    case Cells::marks:
      break;
  }
  // In a marks column a negative figure means the draw has no trial number to judge. From here on,
  // 0 stands for a hit and a larger value for the draws since the last one.
  if (value < 0) return draw + QStringLiteral(" · 没有试机号");
  const QString column =
      text_of(group.title) + QLatin1Char(' ') +
      text_of(
          group.labels[static_cast<std::size_t>(c - model_->first_column(model_->group_of(c)))]);
  return draw + QStringLiteral(" · ") + column +
         (value == 0 ? QStringLiteral(" · 开出") : QStringLiteral(" · 已遗漏 %1 期").arg(value));
}

bool TrendChart::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_at(help->pos());
    if (text.isEmpty()) {
      // An empty text takes away a tip still showing from another cell, for instance when the
      // pointer has moved to the footer.
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, viewport());
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// Only a double click on a winning number's cell is used here, and it sends that draw's number as
// text. Clicks on the header, the footer or other columns go on to the base class.
void TrendChart::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = chart_point(event->position().toPoint());
  const int r = row_at(at.y());
  const int c = column_at(at.x());
  if (model_ && r >= 0 && c >= 0 &&
      model_->groups()[static_cast<std::size_t>(model_->group_of(c))].cells == Cells::number) {
    emit number_activated(number_text(model_->rows()[static_cast<std::size_t>(r)].number));
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

}  // namespace qingshu

/*
 * Paints one cell per checked draw straight onto the viewport, with no child widgets. Painting,
 * tooltips and the scroll range share one geometry of padding, cell width and gap, and the scroll
 * bar's value shifts it sideways. New results and resizes both go through update_bar(), which
 * refits the range. follow_newest_, written by the bar's signal as well, carries over whether the
 * view stays at the right end.
 */
#include "tabs/hit_strip.h"

#include <algorithm>

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "base/app_info.h"
#include "tabs/history_format.h"
#include "widgets/tool_tip.h"

namespace qingshu {
namespace {

constexpr int kPad = 3;
constexpr int kGap = 2;

}  // namespace

HitStrip::HitStrip(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("backtest_strip"));
  setAccessibleName(QStringLiteral("命中记录"));
  setAccessibleDescription(
      QStringLiteral("回测的每一期一格，最新的在最右边；有颜色的格是命中，灰色的格没命中"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Scrolling away from the right end stops the following; scrolling back to it resumes it.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { follow_newest_ = value == horizontalScrollBar()->maximum(); });
}

QColor HitStrip::kept_color() { return kKeptColor; }
QColor HitStrip::missed_color() { return {0xd6, 0xd1, 0xca}; }

void HitStrip::set_results(std::vector<engine::BacktestDraw> results) {
  results_ = std::move(results);
  follow_newest_ = true;
  update_bar();
  // Asked for explicitly, because new results may leave the bar's value as it was, and then no
  // scroll triggers a repaint.
  viewport()->update();
}

int HitStrip::cell_width() const {
  return std::max(6, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int HitStrip::step() const { return cell_width() + kGap; }

int HitStrip::cell_height() const { return fontMetrics().height(); }

QSize HitStrip::sizeHint() const {
  const int frame = 2 * frameWidth();
  // Room for the scroll bar, so that it never covers the cells.
  return {step() * 60 + frame,
          cell_height() + 2 * kPad + frame + horizontalScrollBar()->sizeHint().height()};
}

QSize HitStrip::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {step() * 10 + 2 * frameWidth(), hint.height()};
}

QRect HitStrip::cell_rect(int index) const {
  if (index < 0 || index >= cell_count()) return {};
  return {kPad + index * step() - horizontalScrollBar()->value(), kPad, cell_width(),
          cell_height()};
}

int HitStrip::index_at(int x) const {
  const int at = x - kPad + horizontalScrollBar()->value();
  // Negative positions are refused first, since division rounds toward zero and would put them in
  // cell 0. With a width of 6 and a step of 8, position 7 lies in a gap and position 8 starts cell
  // 1.
  if (at < 0 || at % step() >= cell_width()) return -1;
  const int index = at / step();
  return index < cell_count() ? index : -1;
}

QString HitStrip::tooltip_at(const QPoint& point) const {
  if (point.y() < kPad || point.y() >= kPad + cell_height()) return {};
  const int index = index_at(point.x());
  if (index < 0) return {};
  return draw_tip(results_[static_cast<std::size_t>(index)]);
}

void HitStrip::update_bar() {
  // Copied first, because setRange() can clamp the value and so run the handler that rewrites the
  // flag: a value of 300 under a maximum shrunk to 204 would look like the newest end.
  const bool follow = follow_newest_;
  // No gap follows the last cell: 100 cells at a step of 8 take 6 + 800 - 2 = 804 pixels, so a
  // viewport 300 wide scrolls up to 504.
  const int content = kPad * 2 + cell_count() * step() - kGap;
  QScrollBar* bar = horizontalScrollBar();
  bar->setRange(0, std::max(0, content - viewport()->width()));
  bar->setPageStep(viewport()->width());
  bar->setSingleStep(step());
  if (follow) bar->setValue(bar->maximum());
  follow_newest_ = follow;
}

void HitStrip::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  update_bar();
}

void HitStrip::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // The viewport is marked opaque, so Qt does not erase it; without this fill the gaps and padding
  // would keep old pixels.
  painter.fillRect(event->rect(), palette().base());
  if (results_.empty()) return;
  const int offset = horizontalScrollBar()->value();
  const int first = std::max(0, (event->rect().left() + offset - kPad) / step());
  const int last = std::min(cell_count() - 1, (event->rect().right() + offset - kPad) / step());
  for (int index = first; index <= last; ++index) {
    const bool kept = results_[static_cast<std::size_t>(index)].kept;
    painter.fillRect(cell_rect(index), kept ? kept_color() : missed_color());
  }
}

bool HitStrip::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    answer_tool_tip(help, tooltip_at(help->pos()), viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace qingshu

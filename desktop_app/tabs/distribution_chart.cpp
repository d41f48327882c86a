/*
 * Paints a distribution as pairs of bars on a percentage grid and answers tooltips for them.
 * set_distribution stores the data that painting, size hints and tooltips read. plot_area is the
 * shared geometry: paintEvent places grid, bars and labels in it, and row_at divides the same
 * rectangle into equal columns, so a tooltip names the value drawn at that x. Without rows the
 * legend is still painted, but no grid or bars, and tooltips are empty.
 */
#include "tabs/distribution_chart.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QPainter>

#include "widgets/tool_tip.h"

namespace qingshu {
namespace {

constexpr int kPad = 8;

QString legend_drawn(long long draws) { return QStringLiteral("开奖占比（%1 期）").arg(draws); }

const QString kLegendNumbers = QStringLiteral("理论占比（000–999 共 1000 注）");

}  // namespace

DistributionChart::DistributionChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("distribution_chart"));
  setAccessibleName(QStringLiteral("分布图"));
  setAccessibleDescription(
      QStringLiteral("每个值两根柱：开奖占比与 1000 注的理论占比；数字见旁边的表"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Qt then skips erasing the background, so paintEvent has to fill the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor DistributionChart::drawn_color() { return {0xC0, 0x39, 0x2B}; }
QColor DistributionChart::numbers_color() { return {0xA8, 0xB4, 0xC0}; }

void DistributionChart::set_distribution(engine::Distribution distribution) {
  distribution_ = std::move(distribution);
  // The preferred width depends on the number of rows, so the layout has to ask again.
  updateGeometry();
  update();
}

QSize DistributionChart::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int group = std::max(metrics.horizontalAdvance(QStringLiteral("27")) + 8,
                             metrics.horizontalAdvance(QLatin1Char('0')) * 3);
  // Room for at least ten values, so an empty or short distribution still gets a usable width.
  const int values = std::max<int>(static_cast<int>(distribution_.rows.size()), 10);
  const int legend = metrics.horizontalAdvance(legend_drawn(99999) + kLegendNumbers) +
                     4 * metrics.height() + 2 * kPad;
  return {std::max(legend,
                   metrics.horizontalAdvance(QStringLiteral("100.0%")) + values * group + 3 * kPad),
          metrics.height() * 16};
}

QSize DistributionChart::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(QLatin1Char('0')) * 40, metrics.height() * 10};
}

QRect DistributionChart::plot_area() const {
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();
  const int left = metrics.horizontalAdvance(QStringLiteral("100.0%")) + 2 * kPad;
  // Legend on one line, or on two when the widget is narrow.
  const int legend_lines =
      width() >= metrics.horizontalAdvance(legend_drawn(distribution_.draws) + kLegendNumbers) +
                     4 * line + 2 * kPad
          ? 1
          : 2;
  const int top = kPad + legend_lines * (line + 4) + line / 2;
  const int bottom = line + kPad;
  // Both sizes stay at 1 or more on a tiny widget, as row_at divides by the width. With a line
  // height of 16, a one-line legend and a widget height of 256, top is 8 + 20 + 8 = 36, bottom is
  // 24 and 196 pixels remain.
  return {left, top, std::max(1, width() - left - kPad), std::max(1, height() - top - bottom)};
}

// The height of the point plays no part. With 28 rows in a plot 280 pixels wide, an offset of 15
// gives 15 * 28 / 280 = 1, the second value.
int DistributionChart::row_at(int x) const {
  const QRect plot = plot_area();
  const int count = static_cast<int>(distribution_.rows.size());
  if (count == 0 || x < plot.left() || x > plot.right()) return -1;
  return std::min(count - 1, (x - plot.left()) * count / plot.width());
}

void DistributionChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();
  const QColor text = palette().color(QPalette::Text);

  // Legend.
  const int swatch = std::max(8, line * 2 / 3);
  int x = kPad;
  int y = kPad;
  const auto legend = [&](const QColor& color, const QString& caption) {
    const int needed = swatch + 6 + metrics.horizontalAdvance(caption);
    if (x > kPad && x + needed > width() - kPad) {
      x = kPad;
      y += line + 4;
    }
    painter.fillRect(QRect(x, y + (line - swatch) / 2, swatch, swatch), color);
    painter.setPen(text);
    painter.drawText(QRect(x + swatch + 6, y, needed, line), Qt::AlignLeft | Qt::AlignVCenter,
                     caption);
    x += needed + 2 * line;
  };
  legend(drawn_color(), legend_drawn(distribution_.draws));
  legend(numbers_color(), kLegendNumbers);

  const QRect plot = plot_area();
  const int count = static_cast<int>(distribution_.rows.size());
  if (count == 0) return;
  double tallest = 0;
  for (const engine::DistributionRow& row : distribution_.rows)
    tallest = std::max({tallest, row.share, row.number_share});
  // Grid lines at a round step, at most five above the base line.
  double step = 0.01;
  // Stops at the first step that covers the tallest share in five lines. For 0.72 a step of 0.1
  // reaches just 0.5, so 0.2 is taken; ceil(3.6) then gives 4 steps and the axis ends at 0.8.
  for (const double round : {0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25}) {
    step = round;
    if (tallest <= 5 * round + 1e-9) break;
  }
  // At least one step, so top_share is above 0 and height_of can divide by it even when all shares
  // are 0. The tolerance keeps a rounding error in the quotient from adding an empty step.
  const int steps = std::max(1, static_cast<int>(std::ceil(tallest / step - 1e-9)));
  const double top_share = steps * step;
  const int decimals = std::abs(step * 100 - std::round(step * 100)) < 1e-9 ? 0 : 1;
  QColor grid = palette().color(QPalette::Mid);
  grid.setAlpha(90);
  for (int k = 0; k <= steps; ++k) {
    const int gy = plot.bottom() -
                   static_cast<int>(std::lround(plot.height() * k / static_cast<double>(steps)));
    painter.setPen(k == 0 ? text : grid);
    painter.drawLine(plot.left(), gy, plot.right(), gy);
    painter.setPen(text);
    painter.drawText(QRect(kPad / 2, gy - line / 2, plot.left() - kPad, line),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(step * k * 100, 'f', decimals) + QLatin1Char('%'));
  }

  // Two bars a value; the labels under them, thinned out when they do not fit.
  const double group = static_cast<double>(plot.width()) / count;
  const int bar = std::max(2, std::min(static_cast<int>(group * 0.36), line));
  int widest = 0;
  for (const engine::DistributionRow& row : distribution_.rows)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row.label)));
  // With labels up to 14 pixels wide and 10 pixels a value, 18 / 10 rounds up to 2 and every
  // second value is labelled.
  const int every = std::max(1, static_cast<int>(std::ceil((widest + 4) / group)));
  for (int i = 0; i < count; ++i) {
    const engine::DistributionRow& row = distribution_.rows[static_cast<std::size_t>(i)];
    const int centre = plot.left() + static_cast<int>(std::lround(group * (i + 0.5)));
    const auto height_of = [&](double share) {
      return static_cast<int>(std::lround(plot.height() * share / top_share));
    };
    const int drawn = height_of(row.share);
    const int numbers = height_of(row.number_share);
    // The two bars meet at the centre. QRect::bottom() is the last row inside the rectangle, hence
    // the + 1 that ends both bars on the base line.
    painter.fillRect(QRect(centre - bar, plot.bottom() - drawn + 1, bar, drawn), drawn_color());
    painter.fillRect(QRect(centre, plot.bottom() - numbers + 1, bar, numbers), numbers_color());
    if (i % every != 0) continue;
    painter.setPen(text);
    const int label_width = static_cast<int>(group * every);
    painter.drawText(QRect(centre - label_width / 2, plot.bottom() + 3, label_width, line),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(row.label));
  }
}

QString DistributionChart::tooltip_at(const QPoint& point) const {
  const int at = row_at(point.x());
  if (at < 0) return {};
  const engine::DistributionRow& row = distribution_.rows[static_cast<std::size_t>(at)];
  // The later calls each fill the lowest marker left, so their order has to follow %3 to %6.
  return QStringLiteral("%1 %2：开出 %3 次，占 %4；1000 注里有 %5 注，占 %6")
      .arg(QString::fromStdString(distribution_.title), QString::fromStdString(row.label))
      .arg(row.count)
      .arg(QString::fromStdString(row.share_text))
      .arg(row.numbers)
      .arg(QString::fromStdString(row.number_share_text));
}

bool DistributionChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    answer_tool_tip(help, tooltip_at(help->pos()), this);
    return true;
  }
  return QWidget::event(event);
}

}  // namespace qingshu

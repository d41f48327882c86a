#include "trend/trend_chart.h"

#include <algorithm>
#include <array>

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <engine/numbers.h>

namespace qingshu {
namespace {

constexpr int kPeriodColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kSumColumn = 42;
constexpr int kPainted = 56;

// The painted column of a model column: 和值 sits between 号码分布 and 跨度.
int painted(int model_column) { return model_column < 40 ? model_column + 2 : model_column + 3; }
// The model column of a painted column; -1 for 期号, 开奖号 and 和值.
int model_column(int painted_column) {
  if (painted_column < 2 || painted_column == kSumColumn) return -1;
  return painted_column < kSumColumn ? painted_column - 2 : painted_column - 3;
}

// One colour per group, told apart by hue and by lightness, all dark enough for white digits.
QColor group_colour(TrendModel::Group group) {
  static const std::array<QColor, TrendModel::kGroups> colours = {
      QColor(0xB0, 0x3A, 0x2E),  // 百位: brick red
      QColor(0x1F, 0x5F, 0xA8),  // 十位: blue
      QColor(0x6C, 0x3F, 0xA0),  // 个位: purple
      QColor(0x9A, 0x5B, 0x00),  // 号码分布: brown
      QColor(0x1E, 0x7F, 0x74),  // 跨度: teal
      QColor(0x45, 0x5A, 0x64),  // 形态: slate
  };
  return colours[static_cast<std::size_t>(group)];
}

const QString kGroupTitles[] = {QStringLiteral("百位"), QStringLiteral("十位"),
                                QStringLiteral("个位"), QStringLiteral("号码分布"),
                                QStringLiteral("跨度"), QStringLiteral("形态")};
const QString kKindTitles[] = {QStringLiteral("豹子"), QStringLiteral("组三"),
                               QStringLiteral("组六")};
const QString kFooterTitles[] = {QStringLiteral("出现次数"), QStringLiteral("当前遗漏"),
                                 QStringLiteral("平均遗漏"), QStringLiteral("最大遗漏"),
                                 QStringLiteral("最大连出")};

const QColor kGrid(0xD0, 0xD0, 0xD0);
const QColor kFirmGrid(0x80, 0x80, 0x80);
const QColor kShade(0xF4, 0xF6, 0xF8);
const QColor kHeadShade(0xE8, 0xEC, 0xF0);
const QColor kMissText(0xA0, 0xA0, 0xA0);

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("trend_chart"));
  setAccessibleName(QStringLiteral("走势图"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  lay_out();
}

void TrendChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) lay_out();
  QWidget::changeEvent(event);
}

void TrendChart::lay_out() {
  small_ = font();
  small_.setPointSizeF(font().pointSizeF() * 0.8);
  bold_ = font();
  bold_.setBold(true);
  const QFontMetrics fm(font());
  const QFontMetrics small_fm(small_);
  row_height_ = fm.height() + 6;
  const int cell = std::max({small_fm.horizontalAdvance(QStringLiteral("99.99")) + 6,
                             fm.horizontalAdvance(QStringLiteral("00")) + 8, row_height_});
  left_.assign(1, 0);
  for (int c = 0; c < kPainted; ++c) {
    int width = cell;
    if (c == kPeriodColumn) width = fm.horizontalAdvance(QStringLiteral("2026155")) + 16;
    if (c == kPeriodColumn || c == kNumberColumn) {
      // The two columns hold the footer's titles between them.
      width = std::max(width,
                       QFontMetrics(bold_).horizontalAdvance(QStringLiteral("最大连出")) / 2 + 8);
    }
    if (c == kNumberColumn)
      width = QFontMetrics(bold_).horizontalAdvance(QStringLiteral("开奖号")) + 12;
    if (c == kSumColumn) width = fm.horizontalAdvance(QStringLiteral("和值")) + 12;
    if (c > kSumColumn + 10) width = fm.horizontalAdvance(QStringLiteral("组六")) + 10;
    left_.push_back(left_.back() + width);
  }
  figures_.clear();
  digits_.clear();
  for (int d = 0; d < 10; ++d) {
    QStaticText text(QString::number(d));
    text.prepare(QTransform(), bold_);
    digits_.push_back(text);
  }
  updateGeometry();
  update();
}

void TrendChart::set_model(std::shared_ptr<const TrendModel> model) {
  model_ = std::move(model);
  const auto& rows = model_->rows();
  if (rows.empty()) {
    setAccessibleDescription(QStringLiteral("走势图，没有开奖号"));
  } else {
    const TrendModel::Row& newest = rows.back();
    setAccessibleDescription(
        QStringLiteral("走势图，最近 %1 期，最新 %2%3")
            .arg(rows.size())
            .arg(newest.period.empty()
                     ? QString()
                     : QString::fromStdString(newest.period) + QStringLiteral(" 期 "))
            .arg(QString::fromStdString(engine::number_text(newest.number))));
  }
  updateGeometry();
  resize(sizeHint());
  update();
}

void TrendChart::set_show_miss(bool on) {
  show_miss_ = on;
  update();
}

void TrendChart::set_show_lines(bool on) {
  show_lines_ = on;
  update();
}

QSize TrendChart::sizeHint() const {
  const int rows = model_ ? static_cast<int>(model_->rows().size()) : 0;
  return {left_.back() + 1, (2 * header_rows_ + rows + footer_rows_) * row_height_ + 1};
}

int TrendChart::row_top(int row) const { return (header_rows_ + row) * row_height_; }

const QStaticText& TrendChart::figure(int value) {
  auto found = figures_.find(value);
  if (found == figures_.end()) {
    QStaticText text(QString::number(value));
    text.prepare(QTransform(), small_);
    found = figures_.emplace(value, std::move(text)).first;
  }
  return found->second;
}

void TrendChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paint(painter, event->rect());
}

void TrendChart::paint(QPainter& painter, const QRect& area) {
  painter.fillRect(area, Qt::white);
  if (!model_) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  const auto& rows = model_->rows();
  const int count = static_cast<int>(rows.size());
  const int h = row_height_;
  const auto cell = [&](int column, int top, int span_rows = 1) {
    return QRect(
        left_[static_cast<std::size_t>(column)], top,
        left_[static_cast<std::size_t>(column) + 1] - left_[static_cast<std::size_t>(column)],
        h * span_rows);
  };
  const auto span = [&](int from, int to, int top, int span_rows = 1) {
    return QRect(left_[static_cast<std::size_t>(from)], top,
                 left_[static_cast<std::size_t>(to) + 1] - left_[static_cast<std::size_t>(from)],
                 h * span_rows);
  };

  // The two header rows, at the top and again under the footer.
  const auto paint_header = [&](int top) {
    if (top > area.bottom() || top + 2 * h < area.top()) return;
    painter.fillRect(QRect(0, top, left_.back(), 2 * h), kHeadShade);
    painter.setFont(bold_);
    painter.setPen(Qt::black);
    painter.drawText(cell(kPeriodColumn, top, 2), Qt::AlignCenter, QStringLiteral("期号"));
    painter.drawText(cell(kNumberColumn, top, 2), Qt::AlignCenter, QStringLiteral("开奖号"));
    painter.drawText(cell(kSumColumn, top, 2), Qt::AlignCenter, QStringLiteral("和值"));
    for (int g = 0; g < TrendModel::kGroups; ++g) {
      const auto group = static_cast<TrendModel::Group>(g);
      const int first = painted(TrendModel::first_column(group));
      const int width = group == TrendModel::kKind ? 3 : 10;
      painter.setPen(group_colour(group));
      painter.drawText(span(first, first + width - 1, top), Qt::AlignCenter, kGroupTitles[g]);
      painter.setPen(Qt::black);
      for (int k = 0; k < width; ++k) {
        painter.drawText(cell(first + k, top + h), Qt::AlignCenter,
                         group == TrendModel::kKind ? kKindTitles[k] : QString::number(k));
      }
    }
    painter.setFont(font());
  };

  const int first_row = std::max(0, (area.top() - row_top(0)) / h - 1);
  const int last_row = std::min(count - 1, (area.bottom() - row_top(0)) / h + 1);
  // Row backgrounds.
  for (int r = first_row; r <= last_row; ++r) {
    if (r % 2 == 1) painter.fillRect(QRect(0, row_top(r), left_.back(), h), kShade);
  }
  // The circle centre of a place's digit in a row.
  const auto centre = [&](int r, TrendModel::Group group) {
    const int digit = group == TrendModel::kBai ? rows[static_cast<std::size_t>(r)].number / 100
                      : group == TrendModel::kShi
                          ? rows[static_cast<std::size_t>(r)].number / 10 % 10
                          : rows[static_cast<std::size_t>(r)].number % 10;
    return QRectF(cell(painted(TrendModel::first_column(group) + digit), row_top(r))).center();
  };
  if (show_lines_ && count > 1) {
    for (int g = TrendModel::kBai; g <= TrendModel::kGe; ++g) {
      const auto group = static_cast<TrendModel::Group>(g);
      painter.setPen(QPen(group_colour(group), 1.5));
      for (int r = std::max(1, first_row); r <= std::min(count - 1, last_row + 1); ++r)
        painter.drawLine(centre(r - 1, group), centre(r, group));
    }
  }
  const int radius = h / 2 - 2;
  for (int r = first_row; r <= last_row; ++r) {
    const TrendModel::Row& row = rows[static_cast<std::size_t>(r)];
    const int top = row_top(r);
    painter.setPen(Qt::black);
    painter.drawText(cell(kPeriodColumn, top), Qt::AlignCenter, QString::fromStdString(row.period));
    painter.drawText(cell(kNumberColumn, top), Qt::AlignCenter,
                     QString::fromStdString(engine::number_text(row.number)));
    painter.drawText(cell(kSumColumn, top), Qt::AlignCenter, QString::number(row.sum));
    for (int c = 0; c < TrendModel::kColumns; ++c) {
      const QRect box = cell(painted(c), top);
      const TrendModel::Group group = TrendModel::group_of(c);
      const int hits = row.hits[static_cast<std::size_t>(c)];
      if (hits == 0) {
        if (!show_miss_) continue;
        const QStaticText& text = figure(row.miss[static_cast<std::size_t>(c)]);
        painter.setFont(small_);
        painter.setPen(kMissText);
        painter.drawStaticText(QPointF(box.center().x() - text.size().width() / 2,
                                       box.center().y() - text.size().height() / 2),
                               text);
        painter.setFont(font());
        continue;
      }
      painter.setPen(Qt::NoPen);
      painter.setBrush(group_colour(group));
      if (group == TrendModel::kKind) {
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
        painter.setPen(Qt::white);
        painter.setFont(bold_);
        painter.drawText(box, Qt::AlignCenter, kKindTitles[c - TrendModel::first_column(group)]);
        painter.setFont(font());
      } else {
        const QPointF middle = QRectF(box).center();
        painter.drawEllipse(middle, radius, radius);
        const QStaticText& digit = digits_[static_cast<std::size_t>(c % 10)];
        painter.setPen(Qt::white);
        painter.drawStaticText(
            QPointF(middle.x() - digit.size().width() / 2, middle.y() - digit.size().height() / 2),
            digit);
        if (group == TrendModel::kDistribution && hits > 1) {
          // A repeated digit: a small count at the top right.
          painter.setFont(small_);
          painter.setPen(Qt::black);
          painter.drawText(box.adjusted(0, -1, -1, 0), Qt::AlignRight | Qt::AlignTop,
                           QString::number(hits));
          painter.setFont(font());
        }
      }
      painter.setBrush(Qt::NoBrush);
    }
  }

  // The footer: the statistics of the same rows.
  const int footer_top = row_top(count);
  if (footer_top <= area.bottom() && footer_top + footer_rows_ * h >= area.top()) {
    painter.fillRect(QRect(0, footer_top, left_.back(), footer_rows_ * h), kHeadShade);
    for (int f = 0; f < footer_rows_; ++f) {
      const int top = footer_top + f * h;
      painter.setPen(Qt::black);
      painter.setFont(bold_);
      painter.drawText(span(kPeriodColumn, kNumberColumn, top), Qt::AlignCenter, kFooterTitles[f]);
      painter.setFont(small_);
      for (int c = 0; c < TrendModel::kColumns; ++c) {
        const TrendModel::Footer& figures = model_->footer()[static_cast<std::size_t>(c)];
        const QString text = f == 0   ? QString::number(figures.count)
                             : f == 1 ? QString::number(figures.current)
                             : f == 2 ? QString::number(figures.average_miss, 'f', 2)
                             : f == 3 ? QString::number(figures.max_miss)
                                      : QString::number(figures.max_run);
        painter.drawText(cell(painted(c), top), Qt::AlignCenter, text);
      }
      painter.setFont(font());
    }
  }
  paint_header(0);
  paint_header(footer_top + footer_rows_ * h);

  // Grid: light lines, a firmer one after every fifth row and at each group's start.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int bottom = sizeHint().height() - 1;
  for (int c = 0; c <= kPainted; ++c) {
    const bool firm = c <= 2 || c == kSumColumn || c == kSumColumn + 1 || c == kPainted ||
                      (c > 2 && c < kSumColumn && (c - 2) % 10 == 0) || c == kSumColumn + 11;
    painter.setPen(firm ? kFirmGrid : kGrid);
    const int x = left_[static_cast<std::size_t>(c)] - (c == kPainted ? 1 : 0);
    painter.drawLine(x, std::max(area.top(), 0), x, std::min(area.bottom(), bottom));
  }
  const int total_rows = 2 * header_rows_ + count + footer_rows_;
  for (int r = 0; r <= total_rows; ++r) {
    const int y = r * h - (r == total_rows ? 1 : 0);
    if (y < area.top() - 1 || y > area.bottom() + 1) continue;
    const int data_row = r - header_rows_;
    const bool firm = r == 0 || r == header_rows_ || r == total_rows ||
                      (data_row > 0 && data_row < count && data_row % 5 == 0) ||
                      data_row == count || data_row == count + footer_rows_;
    painter.setPen(firm ? kFirmGrid : kGrid);
    painter.drawLine(std::max(area.left(), 0), y, std::min(area.right(), left_.back()), y);
  }
}

int TrendChart::column_at(int x) const {
  const auto at = std::upper_bound(left_.begin(), left_.end(), x);
  if (at == left_.begin() || at == left_.end()) return -1;
  return static_cast<int>(at - left_.begin()) - 1;
}

QString TrendChart::tooltip_at(const QPoint& point) const {
  if (!model_) return {};
  const int r = (point.y() - row_top(0)) / row_height_;
  if (point.y() < row_top(0) || r >= static_cast<int>(model_->rows().size())) return {};
  const TrendModel::Row& row = model_->rows()[static_cast<std::size_t>(r)];
  const QString draw = row.period.empty()
                           ? QString::fromStdString(engine::number_text(row.number))
                           : QString::fromStdString(row.period) + QStringLiteral(" 期");
  const int painted_column = column_at(point.x());
  if (painted_column == kSumColumn) return draw + QStringLiteral(" · 和值 %1").arg(row.sum);
  const int c = model_column(painted_column);
  if (c < 0) {
    return draw + QStringLiteral(" · 开奖号 %1")
                      .arg(QString::fromStdString(engine::number_text(row.number)));
  }
  const TrendModel::Group group = TrendModel::group_of(c);
  const QString column =
      kGroupTitles[group] + QLatin1Char(' ') +
      (group == TrendModel::kKind ? kKindTitles[c - TrendModel::first_column(group)]
                                  : QString::number(c % 10));
  const int miss = row.miss[static_cast<std::size_t>(c)];
  return draw + QStringLiteral(" · ") + column +
         (miss == 0 ? QStringLiteral(" · 开出") : QStringLiteral(" · 已遗漏 %1 期").arg(miss));
}

bool TrendChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_at(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace qingshu

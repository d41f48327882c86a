/*
 * Shows how the newest draws spread over a chosen figure, as a chart and a table fed from one
 * engine result. A change to either entry goes through the base class's refresh(), which leads to
 * recount() at once when the page is seen and otherwise at its next showing. recount() reads the
 * entries, asks the engine, and gives the rows to the model and the whole result to the chart.
 * resizeEvent() and minimumSizeHint() work as a pair: the first turns the layout when the width no
 * longer fits both parts, the second reports a width small enough for that to happen.
 */
#include "tabs/distribution_view.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <engine/distribution.h>
#include <engine/text.h>

#include "tabs/distribution_chart.h"
#include "tabs/row_table_model.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {

/// The values of a distribution: 值, 次数, 占比, 理论占比.
class DistributionModel : public RowTableModel<engine::DistributionRow> {
 public:
  explicit DistributionModel(QObject* parent)
      : RowTableModel({QStringLiteral("值"), QStringLiteral("次数"), QStringLiteral("占比"),
                       QStringLiteral("理论占比")},
                      parent) {}

  void set_rows(std::vector<engine::DistributionRow> rows) { reset_rows(std::move(rows)); }

  QVariant data(const QModelIndex& index, int role) const override {
    const engine::DistributionRow* row = row_at(index, false);
    if (row == nullptr) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0:
        return QString::fromStdString(row->label);
      case 1:
        return row->count;
      case 2:
        return QString::fromStdString(row->share_text);
      // Column 3, the last of the four headers given in the constructor, lands here.
      default:
        return QString::fromStdString(row->number_share_text);
    }
  }
};

DistributionView::DistributionView(QWidget* parent) : DrawFiguresView(parent) {
  setObjectName(QStringLiteral("distribution_view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);

  auto* bar = new WrapBar(this);
  bar->setObjectName(QStringLiteral("distribution_options"));
  figure_ = tab_combo(bar, QStringLiteral("distribution_figure"), QStringLiteral("分布图形"), 8);
  // The id travels as item data and is what recount() passes to the engine; the title is for
  // display.
  for (const engine::DistributionFigure& figure : engine::distribution_figures()) {
    figure_->addItem(QString::fromStdString(figure.title), QString::fromStdString(figure.id));
  }
  fit_to_items(figure_);
  last_ = make_entry(bar, QStringLiteral("distribution_n"), QStringLiteral("统计期数"), 5,
                     QStringLiteral("100"));
  bar_caption(bar, QStringLiteral("分布"), last_, 2);
  bar->add(figure_, 12);
  bar_caption(bar, QStringLiteral("最近"), last_, 2);
  bar->add(last_, 2);
  bar_caption(bar, QStringLiteral("期（空着表示全部）"), last_, 12);
  column->addWidget(bar);

  covered_ = caption_label(this, QString(), QStringLiteral("distribution_covered"));
  covered_->setWordWrap(true);
  column->addWidget(covered_);

  body_ = new QBoxLayout(QBoxLayout::LeftToRight);
  body_->setSpacing(8);
  chart_ = new DistributionChart(this);
  body_->addWidget(chart_, 3);
  model_ = new DistributionModel(this);
  table_ = row_table(this, QStringLiteral("distribution_table"), QStringLiteral("分布表"), model_,
                     {5, 5, 6, 7});
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // Fixes the table at the width of its columns plus room for the scroll bar, both frame edges and
  // 2 spare pixels: columns of 270 with a bar of 17 and a frame of 1 give 291. resizeEvent()
  // relies on this width staying constant.
  int width = 0;
  for (int c = 0; c < model_->columnCount(); ++c) width += table_->columnWidth(c);
  table_->setFixedWidth(width + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                        2 * table_->frameWidth() + 2);
  body_->addWidget(table_, 0);
  column->addLayout(body_, 1);

  auto* caution = hint_label(
      this, QStringLiteral("理论占比是 000–999 这 1000 注里取这个值的注数所占的比例，每期都一样。"),
      0);
  caution->setWordWrap(true);
  caution->setObjectName(QStringLiteral("distribution_hint"));
  column->addWidget(caution);

  // Connected last, because the first addItem() moves the combo's index from -1 to 0 and would
  // otherwise ask for a recount while the page is still being built.
  connect(last_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(figure_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
}

QSize DistributionView::minimumSizeHint() const {
  // The width the page needs with the table under the chart; the height that of the way it
  // stands now.
  const QSize shown = DrawFiguresView::minimumSizeHint();
  const int margins = contentsMargins().left() + contentsMargins().right();
  // While the parts stand side by side, the layout alone would demand both widths and the page
  // could not shrink to the point where resizeEvent() stacks them. With a chart of 300, a table of
  // 291 and a gap of 8, the layout asks for 599 and this lowers it to 300.
  const int stacked = std::max(chart_->minimumSizeHint().width(), table_->width()) + margins;
  return {std::min(shown.width(), stacked), shown.height()};
}

void DistributionView::resizeEvent(QResizeEvent* event) {
  // The least width at which both parts fit in a row; a page of exactly this width still keeps
  // them side by side.
  const int beside = chart_->minimumSizeHint().width() + body_->spacing() + table_->width() +
                     contentsMargins().left() + contentsMargins().right();
  const auto direction =
      event->size().width() >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Acts only on a real change of direction. The needed height differs between the two
  // arrangements, so the parent has to be told to ask for the size hints again.
  if (body_->direction() != direction) {
    body_->setDirection(direction);
    updateGeometry();
  }
  DrawFiguresView::resizeEvent(event);
}

void DistributionView::recount() {
  const std::optional<long long> last = read_last(last_);
  // An entry that cannot be read changes the sentence alone; chart and table keep the figures of
  // the last good count. An empty entry arrives as 0, which stands for all draws.
  if (!last) {
    covered_->setText(QStringLiteral("「统计期数」要填大于 0 的整数，例如 100；空着表示全部。"));
    return;
  }
  engine::Distribution distribution =
      engine::distribution(draws(), *last, figure_->currentData().toString().toStdString());
  covered_->setText(
      draws().empty()
          ? QStringLiteral("还没有开奖历史。先在左边导入开奖号或在线更新。")
          : QString::fromStdString(engine::covered_draws(draws(), *last, newest_known())));
  // The model copies the rows before the distribution is moved into the chart; in the opposite
  // order it would read a moved-from object.
  model_->set_rows(distribution.rows);
  chart_->set_distribution(std::move(distribution));
}

}  // namespace qingshu

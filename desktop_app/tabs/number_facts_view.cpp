/*
 * Turns the engine's facts about one number into a heading and three sentences, held in labels
 * that are made once and refilled by each show_number() call. The counts and periods come from the
 * engine; this code only picks the wording, such as drawn before or never drawn. A number the
 * engine refuses leaves its message in the heading and no sentences below.
 */
#include "tabs/number_facts_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <engine/error.h>
#include <engine/number_facts.h>

#include "base/qt_text.h"
#include "widgets/factories.h"

namespace qingshu {
namespace {

QLabel* fact_label(QWidget* parent, const QString& name) {
  QLabel* label = caption_label(parent, QString(), name);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The vertical Minimum policy makes the size hint the least height, so a layout does not squeeze
  // a wrapped sentence.
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  return label;
}

// "最近一次在第 2026004 期，距今 1 期", or without a period just how long ago.
QString when(const std::string& period, long long since) {
  // A count of 0 means the newest draw itself. Period 2026004 with a count of 1 reads "最近一次在第
  // 2026004 期，之后又开了 1 期".
  const QString ago =
      since == 0 ? QStringLiteral("就是最新一期") : QStringLiteral("之后又开了 %1 期").arg(since);
  if (period.empty()) return QStringLiteral("最近一次%1").arg(ago);
  return QStringLiteral("最近一次在第 %1 期，%2").arg(q(period), ago);
}

}  // namespace

NumberFactsView::NumberFactsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("number_facts"));
  setAccessibleName(QStringLiteral("单号分析"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);
  title_ = fact_label(this, QStringLiteral("number_facts_title"));
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  column->addWidget(title_);
  drawn_ = fact_label(this, QStringLiteral("number_facts_drawn"));
  column->addWidget(drawn_);
  group_ = fact_label(this, QStringLiteral("number_facts_group"));
  column->addWidget(group_);
  shape_ = fact_label(this, QStringLiteral("number_facts_shape"));
  column->addWidget(shape_);
  QPushButton* close = close_button_row(this, column, QStringLiteral("number_facts_close"));
  close->setAccessibleName(QStringLiteral("关闭单号分析"));
  // The panel is already hidden when closed() goes out. Hiding it from elsewhere does not emit the
  // signal.
  connect(close, &QPushButton::clicked, this, [this] {
    hide();
    emit closed();
  });
}

void NumberFactsView::show_number(const QString& number, const std::vector<engine::Draw>& draws) {
  try {
    // This call comes before any label changes, so when it throws, the handler below starts from
    // the previous number's texts and has to replace or hide them all.
    const engine::NumberFacts f = engine::number_facts(number.toStdString(), draws);
    title_->setText(
        QStringLiteral("单号分析：%1（开奖历史共 %2 期）").arg(q(f.number)).arg(f.draws));
    drawn_->setText(f.ever_drawn ? QStringLiteral("直选 %1：开出过 %2 次，%3。")
                                       .arg(q(f.number))
                                       .arg(f.drawn)
                                       .arg(when(f.last_period, f.since))
                                 : QStringLiteral("直选 %1：没有开出过。").arg(q(f.number)));
    const QString orders = QStringLiteral("组选 %1（%2 种排列）").arg(q(f.group)).arg(f.orderings);
    // The markers are filled lowest first, so the chain must keep the order %1 to %4. The last
    // arg() fills %3 and %4 in one pass, which keeps inserted text from being read as a marker.
    group_->setText(f.group_ever_drawn
                        ? QStringLiteral("%1：不论顺序开出过 %2 次，%3，开出的是 %4。")
                              .arg(orders)
                              .arg(f.group_drawn)
                              .arg(when(f.group_last_period, f.group_since), q(f.group_last_number))
                        : QStringLiteral("%1：不论顺序都没有开出过。").arg(orders));
    shape_->setText(QStringLiteral("和值 %1，跨度 %2，%3，组选形态 %4。")
                        .arg(f.sum)
                        .arg(f.span)
                        .arg(q(f.kind), q(f.shape)));
    // An earlier refused number may have left these hidden.
    drawn_->show();
    group_->show();
    shape_->show();
  } catch (const engine::EngineError& failure) {
    title_->setText(QString::fromUtf8(failure.what()));
    drawn_->hide();
    group_->hide();
    shape_->hide();
  }
  // Reached on both paths, so an error message also opens a closed panel.
  show();
}

}  // namespace qingshu

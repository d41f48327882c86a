/*
 * Builds the back-test page and runs the test on request. The window's conditions come from the
 * host at the moment of the run, the draws from the copy that set_draws left, and the draw count
 * and prizes from the entries. run() first gathers and computes everything in local values and
 * only then fills the summary, the strip and the two tables, so a failed run leaves the previous
 * result on screen. clear() empties those same four displays but keeps the draws and the entries.
 */
#include "tabs/backtest_view.h"

#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <engine/backtest.h>
#include <engine/error.h>

#include "tabs/draw_result_model.h"
#include "tabs/history_format.h"
#include "tabs/hit_strip.h"
#include "tabs/pinned_sort_model.h"
#include "tabs/rule_model.h"
#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// An entry's whole number; empty gives `fallback`, and negative values are refused.
long long read_amount(const QLineEdit* entry, long long fallback, const QString& name) {
  // The fallback also goes in as text, as the example of a valid entry. With a fallback of 1000,
  // an empty entry gives 1000 and "-5" ends in the error below, which run() catches and shows.
  const long long value =
      read_entry_number(entry->text(), fallback, name, QString::number(fallback));
  if (value < 0) {
    throw engine::EngineError(
        QStringLiteral("「%1」不能是负数，请填写 0 或更大的整数。").arg(name).toStdString());
  }
  return value;
}

}  // namespace

// `host` is kept as a reference and asked again at each run, so it must outlive this view.
BacktestView::BacktestView(QWidget* parent, ConditionsHost& host) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("backtest_part"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);
  auto* bar = new WrapBar(this);
  bar->setObjectName(QStringLiteral("backtest_options"));
  // This entry comes first because every bar_caption call below is handed last_, including those
  // inside prize_entry.
  last_ = make_entry(bar, QStringLiteral("backtest_n"), QStringLiteral("回测期数"), 5);
  bar_caption(bar, QStringLiteral("回测最近"), last_, 2);
  bar->add(last_, 2);
  bar_caption(bar, QStringLiteral("期"), last_, 12);
  const auto prize_entry = [&](const QString& id, const QString& caption) {
    bar_caption(bar, caption, last_, 2);
    QLineEdit* entry = make_entry(bar, id, caption + QStringLiteral("奖金"), 6);
    bar->add(entry, 8);
    return entry;
  };
  prize_direct_ = prize_entry(QStringLiteral("prize_direct"), QStringLiteral("直选"));
  prize_zu3_ = prize_entry(QStringLiteral("prize_zu3"), QStringLiteral("组三"));
  prize_zu6_ = prize_entry(QStringLiteral("prize_zu6"), QStringLiteral("组六"));
  bar_caption(bar, QStringLiteral("元"), last_, 12);
  auto* start = action_button(
      bar, QStringLiteral("开始回测"), [this] { run(); }, QStringLiteral("primary"));
  start->setObjectName(QStringLiteral("run_backtest"));
  bar->add(start);
  column->addWidget(bar);

  auto* caution = hint_label(
      this,
      QStringLiteral("回测按当前条件逐期校验过去的开奖号，只说明过去的表现，不预测以后的开奖。"),
      0);
  caution->setWordWrap(true);
  caution->setObjectName(QStringLiteral("backtest_hint"));
  column->addWidget(caution);

  summary_ = caption_label(this, QString());
  summary_->setObjectName(QStringLiteral("backtest_summary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Shown from the first back-test on; an empty line would only leave a gap.
  summary_->hide();
  column->addWidget(summary_);

  strip_ = new HitStrip(this);
  strip_->hide();
  column->addWidget(strip_);

  auto* tables = new QSplitter(Qt::Vertical, this);
  tables->setObjectName(QStringLiteral("backtest_tables"));
  // Neither table can be dragged down to nothing, so both stay reachable.
  tables->setChildrenCollapsible(false);
  rule_model_ = new RuleModel(this);
  // The view shows the proxy and not the model itself, so a sort reorders the rows without
  // touching rule_model_. Sorting compares the values under Qt::UserRole, not the displayed text.
  rule_sort_ = new PinnedSortModel(RuleModel::kPinnedRole, this);
  rule_sort_->setSourceModel(rule_model_);
  rule_sort_->setSortRole(Qt::UserRole);
  rule_view_ = row_table(tables, QStringLiteral("rule_view"), QStringLiteral("各条件回测"),
                         rule_sort_, {4, 16, 9, 5, 9, 7, 8, 8, 8, 8, 10});
  rule_view_->setSortingEnabled(true);
  // Enabling sorting sorts at once by whatever the header indicates, so this explicit call
  // afterwards fixes the starting order.
  rule_view_->sortByColumn(0, Qt::AscendingOrder);
  draw_model_ = new DrawResultModel(this);
  draw_view_ = row_table(tables, QStringLiteral("draw_view"), QStringLiteral("各期回测"),
                         draw_model_, {9, 5, 7});
  tables->addWidget(rule_view_);
  tables->addWidget(draw_view_);
  column->addWidget(tables, 1);
}

// Only replaces the draws for the next run; a result already shown stays until run() or clear()
// changes it.
void BacktestView::set_draws(const std::vector<engine::Draw>& draws) { draws_ = draws; }

void BacktestView::clear() {
  summary_->clear();
  summary_->hide();
  strip_->set_results({});
  strip_->hide();
  rule_model_->clear();
  draw_model_->set_results({});
}

void BacktestView::put_entries(const BacktestEntries& entries) {
  last_->setText(entries.last);
  prize_direct_->setText(entries.direct);
  prize_zu3_->setText(entries.zu3);
  prize_zu6_->setText(entries.zu6);
}

// Hands the texts over as typed, without checking them; numbers are read and refused only in
// run().
void BacktestView::take_entries(BacktestEntries& entries) const {
  entries.last = last_->text();
  entries.direct = prize_direct_->text();
  entries.zu3 = prize_zu3_->text();
  entries.zu6 = prize_zu6_->text();
}

void BacktestView::run() {
  engine::BacktestResult test;
  engine::BacktestSummary money;
  try {
    if (draws_.empty()) {
      throw engine::EngineError("还没有开奖历史：先粘贴开奖号或从文件读入，再点“导入”。");
    }
    // An empty entry leaves `last` unset and reaches the engine as 0, meaning the whole history. A
    // typed 0 is therefore refused, or it would silently test everything: "30" tests 30 draws, ""
    // all of them, "0" gives the error.
    std::optional<long long> last;
    if (!last_->text().isEmpty()) {
      last = read_entry_number(last_->text(), 0, QStringLiteral("回测期数"),
                               QStringLiteral("30；空着表示全部"));
      if (*last <= 0) {
        throw engine::EngineError("「回测期数」要填大于 0 的整数；空着表示回测全部开奖历史。");
      }
    }
    engine::Prizes prizes;
    // Each prize starts at the default that engine::Prizes gives it, so an entry left empty keeps
    // that default.
    prizes.direct = read_amount(prize_direct_, prizes.direct, QStringLiteral("直选奖金"));
    prizes.zu3 = read_amount(prize_zu3_, prizes.zu3, QStringLiteral("组三奖金"));
    prizes.zu6 = read_amount(prize_zu6_, prizes.zu6, QStringLiteral("组六奖金"));
    test = engine::backtest(host_.collect_shrink(), draws_, last.value_or(0));
    money = engine::summarize(test, prizes);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  }

  // Nothing from here on is undone, so any new step that can fail belongs in the try block above.
  summary_->setText(summary_text(test, money));
  summary_->show();
  strip_->set_results(test.results);
  strip_->show();
  rule_model_->set_result(test);
  // The results are moved out here, so this must stay behind the strip and the rule model, which
  // still read them. The counts used below are separate fields and remain valid.
  draw_model_->set_results(std::move(test.results));
  emit status_said(QStringLiteral("回测完成：命中 %1/%2").arg(test.kept).arg(test.draws));
  emit ran();
}

}  // namespace qingshu

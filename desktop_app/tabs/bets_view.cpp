/*
 * Shows the recorded bets of one game with their winnings, and lets one be deleted. The file is
 * read again at every refresh, and the engine matches the records with the draws and the current
 * prizes, so the table holds no lasting state. A change only marks the page stale: a visible page
 * refreshes at once, a hidden one when it is next shown. Each shown row remembers its record's
 * position in the list just read, which is how a deletion finds its record.
 */
#include "tabs/bets_view.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <engine/tickets.h>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "base/game.h"
#include "base/qt_text.h"
#include "files/bets_file.h"
#include "files/file_io.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"

namespace qingshu {

namespace {

// The span choices and the draws each takes (0: all).
struct Span {
  const char* caption;
  long long draws;
};
// The combo box is filled in this order and refresh() uses its index here, so index 1 means 30
// draws. The upper bound of the clamp in refresh() must follow the number of entries.
constexpr Span kSpans[] = {{"全部", 0}, {"近 30 期", 30}, {"近 100 期", 100}};

// The order fixes the column numbers that refresh() fills and remove_selected() reads back.
const QStringList kColumns = {QStringLiteral("期号"),   QStringLiteral("方案"),
                              QStringLiteral("玩法"),   QStringLiteral("倍数"),
                              QStringLiteral("注数"),   QStringLiteral("花费"),
                              QStringLiteral("开奖号"), QStringLiteral("中奖")};

// Puts a plus sign before gains only: 250 gives "+250", 0 gives "0" and -80 gives "-80".
QString signed_amount(long long amount) {
  return amount > 0 ? QStringLiteral("+%1").arg(amount) : QString::number(amount);
}

QString totals_text(const engine::BetTotals& t) {
  QString text = QStringLiteral("%1 条记录：花费 %2 元，中奖 %3 元，盈亏 %4 元")
                     .arg(t.records)
                     .arg(t.spent)
                     .arg(t.won)
                     .arg(signed_amount(t.net));
  // A loss is also spelled out without its sign: 200 spent and 120 won reads "盈亏 -80 元（亏损 80 元）".
  if (t.net < 0) text += QStringLiteral("（亏损 %1 元）").arg(-t.net);
  text += QStringLiteral("。\n直选：已开奖 %1 期，中奖 %2 期；组选：已开奖 %3 期，中奖 %4 期。")
              .arg(t.direct_drawn)
              .arg(t.direct_hits)
              .arg(t.group_drawn)
              .arg(t.group_hits);
  return text;
}

QTableWidgetItem* cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  // Setting just these two flags leaves out the editable one, so the cell can be selected but not
  // changed.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Never throws, unlike the reading in the back-test, because these entries may be half typed when
// the page computes. " 1040 " gives 1040; "", "abc" and "-5" give the fallback.
long long amount_or(const QString& text, long long fallback) {
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  return ok && value >= 0 ? value : fallback;
}

}  // namespace

BetsView::BetsView(QWidget* parent, std::function<engine::Prizes()> prizes)
    : QWidget(parent), prizes_(std::move(prizes)) {
  setObjectName(QStringLiteral("bets_view"));
  auto* layout = new QVBoxLayout(this);

  auto* row = new QHBoxLayout;
  span_ = tab_combo(this, QStringLiteral("bets_span"), QStringLiteral("统计范围"), 8);
  for (const Span& span : kSpans) span_->addItem(QString::fromUtf8(span.caption));
  fit_to_items(span_);
  row->addWidget(caption_label(this, QStringLiteral("统计范围")));
  row->addWidget(span_);
  row->addStretch(1);
  remove_ = action_button(this, QStringLiteral("删除所选记录…"), [this] { remove_selected(); });
  remove_->setObjectName(QStringLiteral("bets_remove"));
  remove_->setAccessibleName(QStringLiteral("删除所选记录"));
  remove_->setToolTip(QStringLiteral("把记错的一条投注记录从 data/bets.json 里删掉"));
  // Stays disabled until a row is selected; the selection handler below and the end of refresh()
  // keep it in step.
  remove_->setEnabled(false);
  row->addWidget(remove_);
  layout->addLayout(row);

  totals_ = live_label(this, QString(), QStringLiteral("bets_totals"), QStringLiteral("投注合计"));
  totals_->setWordWrap(true);
  layout->addWidget(totals_);
  problem_ = live_label(this, QString(), QStringLiteral("bets_problem"),
                        QStringLiteral("投注记录文件的问题"));
  problem_->setWordWrap(true);
  set_text_color(problem_, kRejectedColor);
  problem_->hide();
  layout->addWidget(problem_);

  table_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
  table_->setObjectName(QStringLiteral("bets_table"));
  table_->setAccessibleName(QStringLiteral("投注记录"));
  table_->setHorizontalHeaderLabels(kColumns);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  QLabel* note = hint_label(
      this,
      QStringLiteral(
          "这里只记录过去的投注和开奖结果，不预示以后的开奖。奖金按「回测」页填的奖金计算。"),
      0);
  note->setWordWrap(true);
  layout->addWidget(note);

  // Connected last on purpose: adding the first item to an empty combo box already changes its
  // index, and refresh() needs the labels and the table to exist.
  connect(span_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(table_, &QTableWidget::itemSelectionChanged, this,
          [this] { remove_->setEnabled(!table_->selectedItems().isEmpty()); });
}

engine::Prizes BetsView::prizes_of(const BacktestEntries& entries) {
  engine::Prizes prizes;
  prizes.direct = amount_or(entries.direct, prizes.direct);
  prizes.zu3 = amount_or(entries.zu3, prizes.zu3);
  prizes.zu6 = amount_or(entries.zu6, prizes.zu6);
  return prizes;
}

// Draws and game are replaced together before the refresh, since check_bets() takes both and must
// not see the draws of one game with the key of another.
void BetsView::set_draws(const std::vector<engine::Draw>& draws, const QString& game) {
  draws_ = draws;
  game_ = game;
  records_changed();
}

// Several changes while the page is hidden cost a single reading, done in showEvent().
void BetsView::records_changed() {
  stale_ = true;
  if (isVisible()) refresh();
}

void BetsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // stale_ starts out true, so the first showing always loads; later ones read the file only after
  // a change.
  if (stale_) refresh();
}

// Rebuilds the whole page from the file. If reading or checking fails, `report` stays empty: the
// table loses its rows, records_ becomes an empty array and the problem label says why, so there
// is nothing to delete from a list that could not be read.
void BetsView::refresh() {
  stale_ = false;
  const BetsRead read = read_bets(bets_path());
  engine::BetsReport report;
  QString problem = read.problem;
  if (problem.isEmpty()) {
    try {
      // A combo box without a choice reports -1, which becomes 0 and so takes all draws.
      const int span = std::clamp(span_->currentIndex(), 0, 2);
      report = engine::check_bets(read.records, game_.toStdString(), draws_, kSpans[span].draws,
                                  prizes_());
    } catch (const std::exception& failure) {
      problem = QStringLiteral("%1 有记录读不了：%2文件没有改动。")
                    .arg(shown_path(bets_path()), QString::fromUtf8(failure.what()));
    }
  }
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
  // records_ and row_records_ must be replaced in the same refresh, because the second holds
  // positions in the first.
  records_ = problem.isEmpty() ? read.records : engine::json::array();

  table_->clearSelection();
  table_->setRowCount(static_cast<int>(report.rows.size()));
  row_records_.clear();
  for (int i = 0; i < static_cast<int>(report.rows.size()); ++i) {
    const engine::BetRow& bet = report.rows[static_cast<std::size_t>(i)];
    // If the rows shown stem from records 1 and 4 of the file, this list becomes {1, 4}, and
    // deleting the second row takes records_[4].
    row_records_.push_back(bet.index);
    const bool drawn = !bet.drawn.empty();
    table_->setItem(i, 0, cell(q(bet.period)));
    table_->setItem(i, 1, cell(q(bet.plan)));
    table_->setItem(
        i, 2,
        cell(bet.play == engine::Play::group ? QStringLiteral("组选") : QStringLiteral("直选")));
    table_->setItem(i, 3, cell(QString::number(bet.multiple), true));
    table_->setItem(i, 4, cell(QString::number(bet.bets), true));
    table_->setItem(i, 5, cell(QStringLiteral("%1 元").arg(bet.cost), true));
    table_->setItem(i, 6, cell(drawn ? q(bet.drawn) : QStringLiteral("未开奖")));
    // Three cases: not yet drawn leaves the cell empty, a win shows its amount, and a drawn bet
    // without one reads 未中奖.
    table_->setItem(i, 7,
                    cell(!drawn               ? QString()
                         : bet.win.amount > 0 ? QStringLiteral("%1 元").arg(bet.win.amount)
                                              : QStringLiteral("未中奖")));
  }
  table_->resizeColumnsToContents();
  // The hint about having no records appears only when the file was read without a problem;
  // otherwise it would claim that there are none.
  totals_->setText(
      report.rows.empty() && problem.isEmpty()
          ? QStringLiteral("还没有%1的投注记录。在缩水结果旁点「生成投注单」，再点「记为投注」。")
                .arg(game_name(game_of_key(game_)))
          : totals_text(report.totals));
  remove_->setEnabled(!table_->selectedItems().isEmpty());
}

// Acts on the one selected row, asks first, and refreshes whether the removal worked or not, so
// that the table again matches the file.
void BetsView::remove_selected() {
  const QList<QTableWidgetItem*> chosen = table_->selectedItems();
  if (chosen.isEmpty()) return;
  const auto row = static_cast<std::size_t>(chosen.first()->row());
  // Checks both steps of the lookup, from row to position and from position to record, before
  // either is used as an index.
  if (row >= row_records_.size() || row_records_[row] >= records_.size()) return;
  // A copy, since refresh() replaces records_. remove_bet() is given the record itself and not its
  // position.
  const engine::json record = records_[row_records_[row]];
  const auto cell_text = [&](int column) {
    return table_->item(static_cast<int>(row), column)->text();
  };
  // The cost cell brings its own 元, so a row may read "第 2024001 期「甲」 5 注 10 元"; without a plan
  // the brackets are dropped. Passing all four texts in one arg call keeps a "%1" inside a plan's
  // name from being taken for a placeholder.
  const QString which =
      QStringLiteral("第 %1 期%2 %3 注 %4")
          .arg(cell_text(0),
               cell_text(1).isEmpty() ? QString() : QStringLiteral("「%1」").arg(cell_text(1)),
               cell_text(4), cell_text(5));
  if (!Dialogs::confirm(this,
                        QStringLiteral("删除这条投注记录：%1？删除后不能撤销。").arg(which))) {
    return;
  }
  QString error;
  if (!remove_bet(bets_path(), record, &error)) {
    Dialogs::error(this, QStringLiteral("没有删除投注记录：") + error);
    refresh();
    return;
  }
  refresh();
  emit status_said(QStringLiteral("已删除投注记录：%1。").arg(which));
}

}  // namespace qingshu

/*
 * Shows one block of statistics at a time over the stored draws and turns selected lines into
 * conditions. recount() fills the chooser if need be, reads the number of draws to cover and keeps
 * the figures of every block in stats_; show_block() then copies the chosen block's items into the
 * table's model. Switching blocks therefore counts nothing again. choose() goes the other way: it
 * takes the selected lines back to their values and hands them to the host with the block's id.
 */
#include "tabs/stats_view.h"

#include <optional>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <engine/distribution.h>
#include <engine/error.h>
#include <engine/schema.h>
#include <engine/text.h>

#include "tabs/stats_model.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// The page title of a catalogue block, for the chooser's groups.
QString page_of(const std::string& block) {
  // The first page holding the block wins; a block that is on no page gives an empty title.
  for (const engine::SchemaPage& page : engine::schema().pages)
    for (const engine::SchemaBlock& b : page.blocks)
      if (b.id == block) return QString::fromStdString(page.title);
  return {};
}

// A group heading in the chooser: shown, never chosen.
void add_heading(QComboBox* combo, const QString& text) {
  combo->addItem(QStringLiteral("— %1 —").arg(text));
  // A combo box has a QStandardItemModel unless given another model, and only that model lets a
  // single item lose its flags. The cast's result is used unchecked, so the combo must keep its
  // own model.
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  model->item(combo->count() - 1)->setFlags(Qt::NoItemFlags);
}

}  // namespace

// Builds the widgets but leaves the chooser empty; its entries come with the first recount().
StatsView::StatsView(QWidget* parent, ConditionsHost& host) : DrawFiguresView(parent), host_(host) {
  setObjectName(QStringLiteral("stats_part"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);

  auto* bar = new WrapBar(this);
  bar->setObjectName(QStringLiteral("stats_options"));
  block_ = tab_combo(bar, QStringLiteral("stats_block"), QStringLiteral("统计项目"), 10);
  last_ = make_entry(bar, QStringLiteral("stats_n"), QStringLiteral("统计期数"), 5,
                     QStringLiteral("30"));
  bar_caption(bar, QStringLiteral("统计"), last_, 2);
  bar->add(block_, 12);
  bar_caption(bar, QStringLiteral("最近"), last_, 2);
  bar->add(last_, 2);
  bar_caption(bar, QStringLiteral("期（空着表示全部）"), last_, 12);
  auto* keep = action_button(bar, QStringLiteral("保留所选"), [this] { choose(true); });
  keep->setObjectName(QStringLiteral("stats_keep"));
  bar->add(keep);
  auto* drop = action_button(bar, QStringLiteral("排除所选"), [this] { choose(false); });
  drop->setObjectName(QStringLiteral("stats_exclude"));
  bar->add(drop);
  column->addWidget(bar);

  covered_ = caption_label(this, QString(), QStringLiteral("stats_covered"));
  covered_->setWordWrap(true);
  covered_->hide();
  column->addWidget(covered_);

  count_ = caption_label(this, QString());
  count_->setObjectName(QStringLiteral("stats_count"));
  count_->setWordWrap(true);
  column->addWidget(count_);

  // After 保留所选 or 排除所选: what changed where, and the way to the conditions.
  chosen_row_ = new QWidget(this);
  auto* chosen_line = bare(new QHBoxLayout(chosen_row_), 8);
  chosen_ = live_label(chosen_row_, QString(), QStringLiteral("stats_chosen"),
                       QStringLiteral("所选设到了条件里"));
  chosen_->setWordWrap(true);
  chosen_line->addWidget(chosen_, 1);
  auto* go = action_button(chosen_row_, QStringLiteral("转到缩水"), [this] {
    chosen_row_->hide();
    emit conditions_wanted();
  });
  go->setObjectName(QStringLiteral("stats_go_shrink"));
  go->setToolTip(QStringLiteral("到缩水区域看改过的条件（Ctrl+1）"));
  chosen_line->addWidget(go, 0, Qt::AlignTop);
  chosen_row_->hide();
  column->addWidget(chosen_row_);

  model_ = new StatsModel(this);
  sort_ = new QSortFilterProxyModel(this);
  sort_->setSourceModel(model_);
  // Sorting goes by the model's sort keys instead of the text shown, since as text "10" would come
  // before "9".
  sort_->setSortRole(Qt::UserRole);
  table_ = row_table(this, QStringLiteral("stats_table"), QStringLiteral("遗漏统计"), sort_,
                     {6, 4, 4, 6, 6, 6, 6, 6, 6, 4});
  table_->setSortingEnabled(true);
  table_->sortByColumn(0, Qt::AscendingOrder);
  // Figures stay beside their headings; spare width stays empty.
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const bool keeping : {true, false}) {
    auto* action =
        new QAction(keeping ? QStringLiteral("保留所选") : QStringLiteral("排除所选"), table_);
    action->setObjectName(keeping ? QStringLiteral("stats_keep_action")
                                  : QStringLiteral("stats_exclude_action"));
    // `keeping` is captured by value because the loop variable is gone by the time the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, keeping] { choose(keeping); });
    table_->addAction(action);
  }
  column->addWidget(table_, 1);

  auto* caution = hint_label(
      this,
      QStringLiteral("每期开奖相互独立：遗漏再久的选项也不会因此更该开出，热的也不会因此继续热。"
                     "这些数字只描述过去。"),
      0);
  caution->setWordWrap(true);
  caution->setObjectName(QStringLiteral("stats_hint"));
  column->addWidget(caution);

  // Reacts to each edit, not just to Enter: typing 30 into the empty field refreshes for 3 and
  // then for 30.
  connect(last_, &QLineEdit::textChanged, this, [this] { refresh(); });
}

// Fills the chooser once; later calls return at once, which also keeps the signal below from being
// connected twice.
void StatsView::fill_chooser() {
  if (block_->count() > 0) return;
  // The digit blocks and 形态 first, then the catalogue's blocks by page.
  const engine::HistoryStats layout = engine::history_stats(std::vector<engine::Draw>());
  // Starts empty, so the first block always gets a heading and item 0 is never a block.
  QString group;
  for (std::size_t i = 0; i < layout.blocks.size(); ++i) {
    // Blocks 0 to 4 share one heading; from block 5 on the catalogue is asked for the page.
    const engine::StatBlock& block = layout.blocks[i];
    // The four digit blocks and 形态 come before the catalogue's own.
    const QString page = i < 5 ? QStringLiteral("号码") : page_of(block.id);
    // Only the previous block's page is compared, so a page gets a single heading only while its
    // blocks are adjacent.
    if (page != group) {
      add_heading(block_, page);
      group = page;
    }
    block_->addItem(QString::fromStdString(block.title), QString::fromStdString(block.id));
  }
  fit_to_items(block_);
  // Item 0 is a heading, so item 1 is the first real block. The signal is connected after this, so
  // filling the chooser doesn't call show_block() before there are figures; recount() calls it
  // itself.
  block_->setCurrentIndex(1);
  connect(block_, &QComboBox::currentIndexChanged, this, [this] { show_block(); });
}

void StatsView::recount() {
  fill_chooser();
  // Without a usable number the function stops here: stats_ and the table keep the figures of the
  // last good count, with the message above them.
  const std::optional<long long> last = read_last(last_);
  if (!last) {
    count_->setText(QStringLiteral("「统计期数」要填大于 0 的整数，例如 30；空着表示全部。"));
    count_->show();
    return;
  }
  stats_ = engine::history_stats(draws(), *last);
  covered_->setText(QString::fromStdString(engine::covered_draws(draws(), *last, newest_known())));
  covered_->setVisible(!covered_->text().isEmpty());
  // The sentence of the draws covered says it all once there are draws.
  count_->setText(draws().empty() ? QStringLiteral("还没有开奖历史。先在左边导入开奖号或在线更新。")
                                  : QString());
  count_->setVisible(draws().empty());
  show_block();
}

// Finds the block by the id stored with the chooser's item, not by position, because headings
// shift the positions. An id that matches no block empties the table.
void StatsView::show_block() {
  const QString id = block_->currentData().toString();
  for (const engine::StatBlock& block : stats_.blocks) {
    if (QString::fromStdString(block.id) == id) {
      model_->set_items(block.items);
      return;
    }
  }
  model_->set_items({});
}

void StatsView::choose(bool keep) {
  std::vector<std::string> values;
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  for (const QModelIndex& row : rows) {
    // The selection's rows are rows of the sorted view, while rows() is in the model's own order.
    // Without mapToSource() a sorted table would yield the values of other lines.
    values.push_back(model_->rows()[static_cast<std::size_t>(sort_->mapToSource(row).row())].value);
  }
  // Hidden before the attempt, so that after a failure no earlier success message stays beside the
  // error box.
  chosen_row_->hide();
  try {
    // A refusal arrives as an exception; then neither the status line nor the row with the way to
    // the conditions reports a change.
    const QString said =
        host_.choose_condition(block_->currentData().toString().toStdString(), values, keep);
    emit status_said(said);
    chosen_->setText(said);
    chosen_row_->show();
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
  }
}

}  // namespace qingshu

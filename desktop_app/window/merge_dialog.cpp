/*
 * Lets the player tick saved 方案, evaluates each through the main window, and counts in how many of
 * the results each number occurs. A change of ticks runs choice_changed(), which resets both
 * bounds and then calls merge(); a change of a bound calls merge() directly. merge() takes each
 * ticked result from result_of(), which keeps it for the life of the dialog, so moving a bound
 * evaluates no 方案 again. The outcome is held in merged_, which the two action buttons hand to the
 * main window, as a result or as a base pool.
 */
#include "window/merge_dialog.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <engine/evaluate.h>
#include <engine/numbers.h>
#include <engine/record.h>

#include "base/qt_text.h"
#include "files/conditions_file.h"
#include "files/plans_file.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"
#include "window/desktop_app.h"

namespace qingshu {

namespace {

// The range stays 0 to 0 until choice_changed() widens it to the number of ticked 方案, so
// valueChanged cannot fire while the dialog is still being built.
QSpinBox* bound_box(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setAccessibleName(caption);
  box->setRange(0, 0);
  return box;
}

}  // namespace

MergeDialog::MergeDialog(DesktopApp& app) : QDialog(&app), app_(app) {
  setObjectName(QStringLiteral("merge_dialog"));
  setWindowTitle(QStringLiteral("合并方案"));
  auto* column = new QVBoxLayout(this);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));

  column->addWidget(caption_label(this, QStringLiteral("勾选要合并的方案（两个或更多）：")));
  plans_ = new QListWidget(this);
  plans_->setObjectName(QStringLiteral("merge_plans"));
  plans_->setAccessibleName(QStringLiteral("要合并的方案"));
  for (const PlanEntry& plan : list_plans()) {
    auto* item = new QListWidgetItem(plan.name, plans_);
    // Without the selectable flag a row can only be ticked, so the tick is the one mark of choice
    // in the list.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  plans_->setMinimumSize(digit * 56, fontMetrics().height() * 8);
  // Connected after the list is filled: setting a check state emits itemChanged, and the slot uses
  // the bound boxes and the table, which do not exist yet.
  connect(plans_, &QListWidget::itemChanged, this, &MergeDialog::choice_changed);
  column->addWidget(plans_, 1);

  auto* bounds = new QHBoxLayout;
  min_ = bound_box(this, QStringLiteral("merge_min"), QStringLiteral("至少出现在几个结果里"));
  max_ = bound_box(this, QStringLiteral("merge_max"), QStringLiteral("至多出现在几个结果里"));
  bounds->addWidget(caption_label(this, QStringLiteral("号码至少出现在")));
  bounds->addWidget(min_);
  bounds->addWidget(caption_label(this, QStringLiteral("个、至多")));
  bounds->addWidget(max_);
  bounds->addWidget(caption_label(this, QStringLiteral("个结果里")));
  bounds->addStretch(1);
  column->addLayout(bounds);
  connect(min_, &QSpinBox::valueChanged, this, &MergeDialog::merge);
  connect(max_, &QSpinBox::valueChanged, this, &MergeDialog::merge);

  counts_ = new QTableWidget(0, 2, this);
  counts_->setObjectName(QStringLiteral("merge_counts"));
  counts_->setAccessibleName(QStringLiteral("出现次数表"));
  counts_->setHorizontalHeaderLabels(
      {QStringLiteral("出现在几个结果里"), QStringLiteral("号码数")});
  counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  counts_->verticalHeader()->hide();
  counts_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  counts_->setMinimumHeight(fontMetrics().height() * 8);
  column->addWidget(counts_, 1);

  summary_ = live_label(this, QStringLiteral("请勾选两个或更多方案。"),
                        QStringLiteral("merge_summary"), QStringLiteral("合并结果"));
  summary_->setWordWrap(true);
  column->addWidget(summary_);

  auto* actions = new QHBoxLayout;
  to_result_ = action_button(this, QStringLiteral("放入结果"), [this] {
    // The buttons can be enabled while merged_ is empty, namely when process_merge() threw, so
    // each handler checks it before use.
    if (!merged_) return;
    app_.show_merged(*merged_, merged_name(), bounds_text());
    accept();
  });
  to_result_->setObjectName(QStringLiteral("merge_to_result"));
  to_result_->setAccessibleName(QStringLiteral("放入结果"));
  to_base_ = action_button(this, QStringLiteral("存为大底"), [this] {
    if (!merged_) return;
    const std::vector<std::string> numbers(merged_->numbers.begin(), merged_->numbers.end());
    app_.add_base_pool(numbers, merged_name());
    accept();
  });
  to_base_->setObjectName(QStringLiteral("merge_to_base"));
  to_base_->setAccessibleName(QStringLiteral("存为大底"));
  actions->addWidget(to_result_);
  actions->addWidget(to_base_);
  actions->addStretch(1);
  column->addLayout(actions);
  connect(close_button_row(this, column, QStringLiteral("merge_close")), &QPushButton::clicked,
          this, &QDialog::reject);
  // With nothing ticked this puts the dialog in its starting state, both buttons disabled. It has
  // to follow the creation of every widget that merge() touches.
  merge();
}

// A result is stored only once evaluation has succeeded, so a 方案 that failed is read again the
// next time it is ticked. The returned reference points into results_, where std::map keeps it
// valid when further names are added.
const engine::json& MergeDialog::result_of(const QString& name) {
  if (const auto known = results_.find(name); known != results_.end()) return known->second;
  engine::json request = read_conditions_file(plan_path(name));
  // Only the numbers of the result are used here, so the saved display and check options are
  // overridden.
  request["show_notes"] = false;
  request["prize"] = "";
  // The mode decides below whether the numbers need expanding. Left as group forms, they would not
  // be comparable with the direct numbers of a 直选 方案.
  const bool group = engine::read_text(request, "mode") == "group";
  const engine::ShrinkResult result = app_.evaluate_with_reference(request);
  std::vector<std::string> numbers(result.numbers.begin(), result.numbers.end());
  // A 组选 result lists group forms; merged are the numbers they stand for.
  if (group) numbers = engine::direct_orderings(numbers);
  return results_[name] = engine::json(numbers);
}

// Both bounds go to the number of ticks, so the first merge shown is the intersection: with three
// 方案 ticked they read 3 and 3, and only numbers found in all three remain.
void MergeDialog::choice_changed() {
  int ticked = 0;
  for (int row = 0; row < plans_->count(); ++row) {
    if (plans_->item(row)->checkState() == Qt::Checked) ++ticked;
  }
  {
    // Each range or value set here could emit valueChanged and start a merge with only one bound
    // updated. With both boxes quiet, the single merge() below sees the final pair.
    const QSignalBlocker quiet_min(min_);
    const QSignalBlocker quiet_max(max_);
    min_->setRange(0, ticked);
    max_->setRange(0, ticked);
    min_->setValue(ticked);
    max_->setValue(ticked);
  }
  merge();
}

void MergeDialog::merge() {
  // The old outcome is dropped first, so no early return below leaves numbers or counts that
  // belong to other ticks or bounds.
  merged_.reset();
  counts_->setRowCount(0);
  engine::json results = engine::json::array();
  for (int row = 0; row < plans_->count(); ++row) {
    QListWidgetItem* item = plans_->item(row);
    if (item->checkState() != Qt::Checked) continue;
    try {
      results.push_back(result_of(item->text()));
    } catch (const std::exception& failure) {
      // The failing 方案 is unticked with the list's signals blocked, so choice_changed() does not
      // start before the message is shown. It is then called by hand and runs merge() again over
      // the remaining ticks. Each failure removes one tick, so this recursion ends, and the outer
      // call returns because the inner one has filled the dialog.
      const QSignalBlocker quiet(plans_);
      item->setCheckState(Qt::Unchecked);
      Dialogs::error(this, QStringLiteral("方案“%1”无法缩水：%2")
                               .arg(item->text(), QString::fromUtf8(failure.what())));
      choice_changed();
      return;
    }
  }
  const bool ready = results.size() >= 2;
  to_result_->setEnabled(ready);
  to_base_->setEnabled(ready);
  if (!ready) {
    summary_->setText(QStringLiteral("请勾选两个或更多方案。"));
    return;
  }
  engine::json request = {
      {"results", std::move(results)}, {"min", min_->value()}, {"max", max_->value()}};
  try {
    merged_ = engine::process_merge(request);
  } catch (const std::exception& failure) {
    // The engine's message takes the place of the summary, while merged_ stays empty and the table
    // has no rows.
    summary_->setText(QString::fromUtf8(failure.what()));
    return;
  }
  // The row index is itself the number of results: row 0 counts the numbers found in none of them,
  // row 2 those found in exactly two.
  counts_->setRowCount(static_cast<int>(merged_->counts.size()));
  for (int i = 0; i < counts_->rowCount(); ++i) {
    auto* times = new QTableWidgetItem(QString::number(i));
    auto* count =
        new QTableWidgetItem(QString::number(merged_->counts[static_cast<std::size_t>(i)]));
    times->setTextAlignment(Qt::AlignCenter);
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts_->setItem(i, 0, times);
    counts_->setItem(i, 1, count);
  }
  // Each number is one 注 at 2 元, so 150 numbers show as 300 元.
  summary_->setText(QStringLiteral("合并结果：%1 注（%2 元），%3的号码。")
                        .arg(merged_->numbers.size())
                        .arg(merged_->numbers.size() * 2)
                        .arg(bounds_text()));
}

// Names follow the order of the list, not the order in which they were ticked.
QString MergeDialog::merged_name() const {
  QStringList names;
  for (int row = 0; row < plans_->count(); ++row) {
    if (plans_->item(row)->checkState() == Qt::Checked) names.append(plans_->item(row)->text());
  }
  return QStringLiteral("合并 ") + names.join(QStringLiteral("、"));
}

// The boxes do not limit each other, so the left one may hold the larger value. Sorting them makes
// 3 and 2 read as 2 至 3, and equal values give the shorter wording.
QString MergeDialog::bounds_text() const {
  const int low = std::min(min_->value(), max_->value());
  const int high = std::max(min_->value(), max_->value());
  return low == high ? QStringLiteral("出现在 %1 个结果里").arg(low)
                     : QStringLiteral("出现在 %1 至 %2 个结果里").arg(low).arg(high);
}

}  // namespace qingshu

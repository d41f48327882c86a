/*
 * Shows the stored 方案 in a table and turns the buttons beside it into file operations and calls on
 * the main window. Each operation that changes the list ends in refresh, which rereads the files,
 * refills the table and starts a zero-delay timer; count_next then evaluates one uncounted row per
 * timeout until none is left. Counts are cached by name together with the file's modification
 * time, so a refill recounts only what changed. Deletions go on a stack that 撤销删除 takes back from
 * the top.
 */
#include "window/plan_dialog.h"

#include <exception>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <engine/evaluate.h>

#include "files/conditions_file.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"
#include "window/desktop_app.h"

namespace qingshu {

namespace {

// Doubles as the marker of a row still to be counted: count_next and counted compare the cell's
// text with it, so no finished count may use this text.
const QString kUnknown = QStringLiteral("…");

// The flags leave out ItemIsEditable. The caller hands the item to the table with setItem, which
// then owns it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(align | Qt::AlignVCenter);
  return item;
}

}  // namespace

// The order matters: refresh comes last because it fills the table, sets the state of the buttons
// through their member pointers and starts the timer, so all of them must exist by then.
PlanDialog::PlanDialog(DesktopApp& app) : QDialog(&app), app_(app) {
  setObjectName(QStringLiteral("plan_dialog"));
  setWindowTitle(QStringLiteral("管理方案"));
  auto* column = new QVBoxLayout(this);

  table_ = new QTableWidget(0, 3, this);
  table_->setObjectName(QStringLiteral("plan_table"));
  table_->setAccessibleName(QStringLiteral("方案列表"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("方案"), QStringLiteral("注数"), QStringLiteral("修改时间")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The names take what the counts and the dates leave.
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // Measured in digits and text lines, so the smallest table grows with the font.
  table_->setMinimumSize(digit * 64, fontMetrics().height() * 14);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &PlanDialog::update_buttons);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { open_selected(); });

  empty_hint_ = hint_label(
      this, QStringLiteral("还没有方案。设好条件后点「新建」，把现在的条件存为一个方案。"), 0);
  empty_hint_->setObjectName(QStringLiteral("plan_empty_hint"));
  empty_hint_->setWordWrap(true);
  auto* list = new QVBoxLayout;
  list->addWidget(table_, 1);
  list->addWidget(empty_hint_);
  auto* body = new QHBoxLayout;
  body->addLayout(list, 1);
  auto* buttons = new QVBoxLayout;
  // Only the buttons that update_buttons switches on and off need the returned pointer kept; the
  // others stay enabled.
  const auto button = [&](const QString& text, const QString& name, void (PlanDialog::*run)()) {
    QPushButton* made = action_button(this, text, [this, run] { (this->*run)(); });
    made->setObjectName(name);
    made->setAccessibleName(text);
    buttons->addWidget(made);
    return made;
  };
  button(QStringLiteral("新建"), QStringLiteral("plan_new"), &PlanDialog::new_plan)
      ->setToolTip(QStringLiteral("把现在的条件存为新方案"));
  open_ = button(QStringLiteral("打开"), QStringLiteral("plan_open"), &PlanDialog::open_selected);
  // Enter opens the 方案 chosen, as a double click does.
  open_->setDefault(true);
  save_as_ = button(QStringLiteral("另存为"), QStringLiteral("plan_save_as"), &PlanDialog::save_as);
  save_as_->setToolTip(QStringLiteral("把打开的方案连同现在的改动存成另一个名字"));
  rename_ =
      button(QStringLiteral("重命名"), QStringLiteral("plan_rename"), &PlanDialog::rename_selected);
  copy_ = button(QStringLiteral("复制"), QStringLiteral("plan_copy"), &PlanDialog::copy_selected);
  delete_ =
      button(QStringLiteral("删除"), QStringLiteral("plan_delete"), &PlanDialog::delete_selected);
  undo_ = button(QStringLiteral("撤销删除"), QStringLiteral("plan_undo_delete"),
                 &PlanDialog::undo_delete);
  undo_->setToolTip(QStringLiteral("找回这次删除的方案，后删的先回来"));
  button(QStringLiteral("添加文件…"), QStringLiteral("plan_add_file"), &PlanDialog::add_file)
      ->setToolTip(QStringLiteral("把别处的条件文件复制进方案列表"));
  buttons->addStretch(1);
  body->addLayout(buttons);
  column->addLayout(body, 1);
  connect(close_button_row(this, column, QStringLiteral("plan_close")), &QPushButton::clicked, this,
          &QDialog::reject);

  count_timer_ = new QTimer(this);
  count_timer_->setSingleShot(true);
  count_timer_->setInterval(0);
  connect(count_timer_, &QTimer::timeout, this, &PlanDialog::count_next);
  refresh(app_.plan_name());
}

// Row r of the table always stands for plans_[r], which count_next relies on, so both are replaced
// together here.
void PlanDialog::refresh(const QString& name) {
  plans_ = list_plans();
  table_->setRowCount(static_cast<int>(plans_.size()));
  int chosen = -1;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const PlanEntry& plan = plans_[static_cast<std::size_t>(row)];
    QTableWidgetItem* name_cell = cell(plan.name);
    name_cell->setToolTip(plan.name);
    table_->setItem(row, 0, name_cell);
    const auto known = counts_.find(plan.name);
    // A cached count holds only while the file's time equals the one it was counted at. Otherwise
    // the row shows the marker again and count_next overwrites the old entry.
    const bool fresh = known != counts_.end() && known->second.changed == plan.changed;
    QTableWidgetItem* count = cell(fresh ? known->second.text : kUnknown, Qt::AlignRight);
    if (fresh) count->setToolTip(known->second.tip);
    table_->setItem(row, 1, count);
    table_->setItem(row, 2,
                    cell(plan.changed.toString(QStringLiteral("yyyy-MM-dd HH:mm")), Qt::AlignLeft));
    if (plan.name == name) chosen = row;
  }
  empty_hint_->setVisible(plans_.empty());
  if (chosen >= 0) {
    table_->selectRow(chosen);
  } else {
    // Rows that survive setRowCount can keep their selection although they now show another 方案, so
    // it is dropped explicitly.
    table_->clearSelection();
  }
  // Needed even though selection changes already call it: the selection may stay the same while
  // the stack of deletions or the open 方案 has changed.
  update_buttons();
  count_timer_->start();
}

QString PlanDialog::selected() const {
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  return items.isEmpty() ? QString() : table_->item(items.first()->row(), 0)->text();
}

// A row whose evaluation failed counts as known, and an empty table gives true.
bool PlanDialog::counted() const {
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (table_->item(row, 1)->text() == kUnknown) return false;
  }
  return true;
}

void PlanDialog::count_next() {
  for (int row = 0; row < table_->rowCount(); ++row) {
    QTableWidgetItem* item = table_->item(row, 1);
    if (item->text() != kUnknown) continue;
    const PlanEntry& plan = plans_[static_cast<std::size_t>(row)];
    // Takes the time from the listing, not from the file as it is now: if the file was rewritten
    // in between, the next refresh finds a different time and counts it again.
    Count count{plan.changed, {}, {}};
    try {
      engine::json request = read_conditions_file(plan_path(plan.name));
      // Only the count is used here, so the per-condition counts are switched off. This alters the
      // request in memory, not the file.
      request["show_notes"] = false;
      request["prize"] = "";
      count.text = QString::number(app_.evaluate_with_reference(std::move(request)).count);
    } catch (const std::exception& failure) {
      // A failure is stored like a count. If the marker stayed, each timeout would pick this same
      // row again and the rows below it would never be reached.
      count.text = QStringLiteral("有误");
      count.tip = QString::fromUtf8(failure.what());
    }
    item->setText(count.text);
    item->setToolTip(count.tip);
    counts_[plan.name] = count;
    // One 方案 per turn: the window answers the player in between.
    count_timer_->start();
    return;
  }
}

void PlanDialog::update_buttons() {
  const bool any = !selected().isEmpty();
  for (QPushButton* button : {open_, rename_, copy_, delete_}) button->setEnabled(any);
  undo_->setEnabled(!deleted_.empty());
  // 另存为 depends on the 方案 open in the main window, not on the selected row.
  save_as_->setEnabled(!app_.plan_name().isEmpty());
}

// Returns the trimmed name, or an empty string when the player cancels. A refused name is put back
// into the field, so it can be corrected instead of typed again.
QString PlanDialog::ask_name(const QString& text, const QString& proposed, const QString& keeping) {
  QString name = proposed;
  for (;;) {
    const std::optional<QStringList> fields =
        Dialogs::edit_fields(this, windowTitle(), text, {QStringLiteral("方案名")}, {name});
    if (!fields || fields->isEmpty()) return {};
    name = fields->first().trimmed();
    const QString problem = plan_name_problem(name, keeping);
    if (problem.isEmpty()) return name;
    Dialogs::error(this, problem);
    // Tests give one answer: a refused name ends the question there.
    if (Dialogs::answer_mode()) return {};
  }
}

void PlanDialog::new_plan() {
  if (app_.save_plan_as(this, true)) refresh(app_.plan_name());
}

void PlanDialog::save_as() {
  if (app_.save_plan_as(this)) refresh(app_.plan_name());
}

void PlanDialog::open_selected() {
  const QString name = selected();
  // Unsaved changes are settled before the other 方案 replaces the conditions. If that is declined,
  // or opening fails, the dialog stays open.
  if (name.isEmpty() || !app_.settle_plan_changes()) return;
  if (app_.open_plan(name)) accept();
}

void PlanDialog::rename_selected() {
  const QString from = selected();
  if (from.isEmpty()) return;
  const QString to = ask_name(QStringLiteral("方案“%1”的新名字：").arg(from), from, from);
  if (to.isEmpty() || to == from) return;
  QString error;
  if (!rename_plan(from, to, &error)) {
    Dialogs::error(this, error);
    return;
  }
  // Carries the count over to the new name, so the row needs no recount as long as the file's time
  // is still the same.
  if (const auto known = counts_.find(from); known != counts_.end()) {
    counts_[to] = known->second;
    counts_.erase(from);
  }
  app_.plan_moved(from, to);
  refresh(to);
}

void PlanDialog::copy_selected() {
  const QString from = selected();
  if (from.isEmpty()) return;
  const QString to = ask_name(QStringLiteral("方案“%1”的副本的名字：").arg(from),
                              free_plan_name(from + QStringLiteral(" 副本")));
  if (to.isEmpty()) return;
  QString error;
  if (!copy_plan(from, to, &error)) {
    Dialogs::error(this, QStringLiteral("无法复制方案：") + error);
    return;
  }
  app_.refresh_plan_choice();
  refresh(to);
}

void PlanDialog::delete_selected() {
  const QString name = selected();
  if (name.isEmpty()) return;
  QString error;
  const std::optional<DeletedPlan> deleted = delete_plan(name, &error);
  if (!deleted) {
    Dialogs::error(this, error);
    return;
  }
  // The stack belongs to this dialog object, so only deletions made through it can be undone.
  deleted_.push_back(*deleted);
  app_.plan_moved(name, QString());
  refresh();
}

void PlanDialog::undo_delete() {
  if (deleted_.empty()) return;
  QString error;
  // The record leaves the stack only after the restore succeeded, so a failed one can be tried
  // again. After deleting A and then B, the first press restores B and the second A.
  const std::optional<QString> name = restore_plan(deleted_.back(), &error);
  if (!name) {
    Dialogs::error(this, error);
    return;
  }
  deleted_.pop_back();
  app_.refresh_plan_choice();
  refresh(*name);
}

void PlanDialog::add_file() {
  const QString path = Dialogs::open_file(this, QStringLiteral("添加方案文件"),
                                          QStringLiteral("JSON (*.json);;所有文件 (*.*)"),
                                          QStringLiteral("conditions"));
  if (path.isEmpty()) return;
  const QString name = ask_name(QStringLiteral("把条件文件加进方案列表，方案的名字："),
                                free_plan_name(QFileInfo(path).completeBaseName()));
  if (name.isEmpty()) return;
  QString error;
  if (!add_plan_file(name, path, &error)) {
    Dialogs::error(this, QStringLiteral("无法添加方案：") + error);
    return;
  }
  app_.refresh_plan_choice();
  refresh(name);
}

}  // namespace qingshu

/*
 * Builds a form for two number lists, an operation and its options, and runs the operation through
 * the engine. run_sets() gathers the widgets into one JSON request, and after a successful call
 * keeps the numbers and their kind in set_numbers_ and set_mode_ and shows the count and text.
 * mask_from_sets() works from those stored values, not from the widgets, and sends them out as
 * direct numbers with the mask_chosen signal. Errors from reading the entries or from the engine
 * end in an error box.
 */
#include "tabs/sets_tab.h"

#include <array>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <engine/base_sets.h>

#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// The drop-down's labels and the operations they stand for.
const std::array<std::pair<const char*, const char*>, 5> kOperations{{
    {"AB 交集", "intersect"},
    {"AB 合并", "union"},
    {"AB 互斥", "sym"},
    {"A 排除 B", "a_sub_b"},
    {"B 排除 A", "b_sub_a"},
}};

}  // namespace

SetsTab::SetsTab(QWidget* parent, ConditionsHost& host) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("sets_tab"));
  QWidget* content = scrollable(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  auto* lists = new QGridLayout();
  lists->setHorizontalSpacing(12);
  lists->setVerticalSpacing(4);
  // Builds one list as a column of the grid: caption in row 0, number area in row 1, group check
  // box in row 2. The area is returned, while the check box comes back through the reference, so
  // one call fills two members.
  auto list = [&](int col, const QString& key, const QString& caption, QCheckBox*& group) {
    QLabel* label = caption_label(content, caption);
    lists->addWidget(label, 0, col, Qt::AlignLeft);
    auto* area = number_area(content, key, caption, 8, false);
    lists->addWidget(area, 1, col);
    group =
        make_check(content, QStringLiteral("按组选展开"), key + QStringLiteral("_group"), false);
    // Two boxes share the caption; the name says which list each belongs to.
    group->setAccessibleName(caption + QStringLiteral(" 按组选展开"));
    lists->addWidget(group, 2, col, Qt::AlignLeft);
    lists->setColumnStretch(col, 1);
    return area;
  };
  set_a_ = list(0, QStringLiteral("set_a"), QStringLiteral("集合 A"), set_a_group_);
  set_b_ = list(1, QStringLiteral("set_b"), QStringLiteral("集合 B"), set_b_group_);
  column->addLayout(lists);

  auto* bar = new WrapBar(content);
  bar->setObjectName(QStringLiteral("set_options"));
  set_op_ = tab_combo(bar, QStringLiteral("set_op"), QStringLiteral("运算"), 12);
  for (const auto& [label, op] : kOperations) set_op_->addItem(QString::fromUtf8(label));
  bar->add(set_op_);
  // The id serves as the object name, and each box starts unchecked.
  auto option = [&](const char* id, const QString& caption) {
    QCheckBox* box = make_check(bar, caption, QLatin1String(id), false);
    bar->add(box);
    return box;
  };
  set_comp_d_ = option("set_comp_d", QStringLiteral("反集（直选）"));
  set_comp_g_ = option("set_comp_g", QStringLiteral("反集（组选）"));
  set_d2g_ = option("set_d2g", QStringLiteral("直转组"));
  set_g2d_ = option("set_g2d", QStringLiteral("组转直"));
  set_class_ = option("set_class", QStringLiteral("分类显示"));
  auto* run = action_button(bar, QStringLiteral("开始运算"), [this] { run_sets(); });
  run->setObjectName(QStringLiteral("run_sets"));
  bar->add(run);
  auto* mask = action_button(bar, QStringLiteral("把结果挂到缩水"), [this] { mask_from_sets(); });
  mask->setObjectName(QStringLiteral("mask_from_sets"));
  bar->add(mask);
  column->addWidget(bar);

  set_count_ = caption_label(content, QString());
  set_count_->setObjectName(QStringLiteral("set_count"));
  set_count_->setAccessibleDescription(QStringLiteral("号码数"));
  column->addWidget(set_count_);

  set_output_ =
      number_area(content, QStringLiteral("set_output"), QStringLiteral("运算结果"), 10, true);
  column->addWidget(set_output_);
  column->addStretch(1);
}

bool SetsTab::run_sets() {
  // Declared outside the try block so that the members are touched only after the whole request
  // has succeeded. A failure leaves the previous numbers, mode, count and text in place.
  engine::SetsResult result;
  try {
    engine::json payload = engine::json::object();
    payload["a"] = set_a_->toPlainText().toStdString();
    payload["b"] = set_b_->toPlainText().toStdString();
    payload["a_group"] = set_a_group_->isChecked();
    payload["b_group"] = set_b_group_->isChecked();
    // The operation is found by comparing the shown label with the table the drop-down was filled
    // from, so both must use the same strings. Intersection stands when no label matches.
    std::string op = "intersect";
    for (const auto& [label, value] : kOperations) {
      if (set_op_->currentText() == QString::fromUtf8(label)) op = value;
    }
    payload["op"] = op;
    payload["complement_direct"] = set_comp_d_->isChecked();
    payload["direct_to_group"] = set_d2g_->isChecked();
    payload["group_to_direct"] = set_g2d_->isChecked();
    payload["complement_group"] = set_comp_g_->isChecked();
    payload["classify"] = set_class_->isChecked();
    const QString per_line = host_.per_line_text();
    // This stays inside the try block because a bad entry is reported in the same error box as a
    // failed operation.
    payload["per_line"] = read_entry_number(per_line, 20, QStringLiteral("每行"));
    result = engine::process_sets(payload);
  } catch (const std::exception& error) {
    Dialogs::error(this, QString::fromStdString(error.what()));
    return false;
  }

  set_numbers_ = std::move(result.numbers);
  // An empty mode counts as direct, so set_mode() does not return an empty string after a run.
  set_mode_ = result.mode.empty() ? "direct" : result.mode;
  set_count_->setText(QStringLiteral("号码数：%1").arg(result.count));
  set_output_->setPlainText(result.text.empty() ? QStringLiteral("结果无号码。")
                                                : QString::fromStdString(result.text));
  set_output_->setReadOnly(true);
  return true;
}

void SetsTab::mask_from_sets() {
  // A stored result is used as it stands, even when the lists or options have been edited since.
  // Empty set_numbers_ can mean no run yet or a run without numbers, and in both cases the
  // operation runs again first.
  if (set_numbers_.empty() && !run_sets()) return;
  // An empty mask would quietly lift the limit from every following shrink.
  if (set_numbers_.empty()) {
    Dialogs::error(this, kEmptyResultRefused);
    return;
  }
  // The mask takes direct numbers, so a group result is turned into its direct orderings before it
  // is sent.
  const std::vector<std::string> mask =
      set_mode_ == "group" ? engine::direct_orderings(set_numbers_) : set_numbers_;
  emit mask_chosen(mask, QStringLiteral("集合"));
}

}  // namespace qingshu

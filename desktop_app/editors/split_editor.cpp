/*
 * Shows a grid of value boxes with the options of the "分解式" condition and converts them to and
 * from one record with the id "split". `collect` returns that record even when nothing is ticked,
 * marked inactive. `apply` finds it again by the id and leaves the widgets alone when there is
 * none.
 */
#include "editors/split_editor.h"
#include "widgets/factories.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <engine/record.h>

namespace qingshu {

SplitEditor::SplitEditor(QWidget* parent) : QGroupBox(QStringLiteral("分解式"), parent) {
  setObjectName(QStringLiteral("split"));
  setAccessibleName(title());
  QWidget* body = box_body(this, 6);
  stack(body,
        hint_label(body,
                   QStringLiteral(
                       "组六从小到大排列后，左分解是中间减最小，右分解是最大减中间。豹子不参与。"),
                   340));
  boxes_ = check_grid(body, engine::_opts(0, 9), false, 5, QStringLiteral("split:"));
  tool_row(body, boxes_, QStringLiteral("split:"));
  auto* sides = new QWidget(body);
  sides->setObjectName(QStringLiteral("split:sides"));
  auto* grid = new QGridLayout(sides);
  grid->setContentsMargins(4, 0, 4, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(0);
  left_ = make_check(sides, QStringLiteral("左分解"), QStringLiteral("split:left"), true);
  right_ = make_check(sides, QStringLiteral("右分解"), QStringLiteral("split:right"), true);
  only_ = make_check(sides, QStringLiteral("只对组六"), QStringLiteral("split:only_zu6"), true);
  zu3_ = make_check(sides, QStringLiteral("对组三也处理"), QStringLiteral("split:also_zu3"), false);
  // Row by row: the two sides come first, then the two boxes for 组六 and 组三.
  QCheckBox* const cells[2][2] = {{left_, right_}, {only_, zu3_}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) grid->addWidget(cells[r][c], r, c, Qt::AlignLeft);
  }
  stack(body, sides, 4, 4);
  stack_of(body)->setAlignment(sides, Qt::AlignLeft);
  soft_ = soft_box(body, QStringLiteral("split:soft"), title());
  stack(body, soft_);
  stack_of(body)->setAlignment(soft_, Qt::AlignLeft);
  stack_of(body)->addStretch(1);
  // The editor adds itself to the layout of `parent`, so whoever creates it does not have to.
  stack(parent, this, 3, 3, 2);
}

engine::json SplitEditor::collect() const {
  engine::json values = engine::json::array();
  for (const auto& [value, box] : boxes_) {
    if (box->isChecked()) values.push_back(value.toStdString());
  }
  // Has to be read before `values` is moved into the record below; afterwards the list would no
  // longer hold the ticked values.
  const bool active = !values.empty();
  engine::json record = engine::json::object();
  record["type"] = "split";
  record["id"] = "split";
  record["title"] = "分解式";
  record["values"] = std::move(values);
  record["left"] = left_->isChecked();
  record["right"] = right_->isChecked();
  record["only_zu6"] = only_->isChecked();
  record["also_zu3"] = zu3_->isChecked();
  record["active"] = active;
  record["soft"] = soft_->isChecked();
  // Wrapped in an array of one, the same shape a row list returns for its many records.
  return engine::json::array({std::move(record)});
}

void SplitEditor::apply(const engine::json& rules) {
  const engine::json* record = first_record(rules, "split");
  if (!record) return;
  const std::set<std::string> picked = list_texts(*record, "values");
  // Every box is set, so values ticked earlier but not listed in the record are cleared.
  for (const auto& [value, box] : boxes_) box->setChecked(picked.count(value.toStdString()) > 0);
  // For a key the record lacks, these four options fall back to the states the constructor gives
  // them: both sides and "只对组六" on, "对组三也处理" off.
  left_->setChecked(engine::read_bool(*record, "left", true));
  right_->setChecked(engine::read_bool(*record, "right", true));
  only_->setChecked(engine::read_bool(*record, "only_zu6", true));
  zu3_->setChecked(engine::read_bool(*record, "also_zu3", false));
  soft_->setChecked(engine::read_bool(*record, "soft", false));
}

}  // namespace qingshu

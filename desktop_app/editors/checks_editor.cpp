/*
 * Shows one schema block as a grid of option boxes and describes it as one rule record. The
 * default chosen at construction sets the first ticks, decides in collect whether the ticks form a
 * condition, and is what apply restores for an inactive record.
 */
#include "editors/checks_editor.h"
#include "widgets/factories.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <engine/record.h>

namespace qingshu {

// Only the default "none" starts with clear boxes; a missing default or any other text counts as
// "all".
ChecksEditor::ChecksEditor(QWidget* parent, const engine::SchemaBlock& block, bool half)
    : QGroupBox(QString::fromStdString(block.title), parent),
      block_(block),
      default_all_(block.default_.value_or("all") != "none") {
  const QString id = QString::fromStdString(block_.id);
  setObjectName(id);
  setAccessibleName(title());
  QWidget* body = box_body(this, 6);
  if (block_.hint && !block_.hint->empty()) {
    stack(body, hint_label(body, QString::fromStdString(*block_.hint), half ? 340 : 720));
  }
  // A block without options gets an empty grid.
  const std::vector<engine::SchemaOption> options =
      block_.options.value_or(std::vector<engine::SchemaOption>{});
  boxes_ = check_grid(body, options, default_all_, check_columns(options, half), id + ':');
  tool_row(body, boxes_, id + ':');
  soft_ = soft_box(body, id + QStringLiteral(":soft"), title());
  stack(body, soft_);
  stack_of(body)->setAlignment(soft_, Qt::AlignLeft);
  // The box keeps its natural height at the top of a taller cell.
  stack_of(body)->addStretch(1);
  stack(parent, this, 3, 3, 2);
}

engine::json ChecksEditor::collect() const {
  // Starting from a copy of the schema rule keeps its other keys, such as the type, in the record;
  // the keys set below replace those of the same name.
  engine::json record =
      block_.rule && block_.rule->is_object() ? *block_.rule : engine::json::object();
  engine::json values = engine::json::array();
  for (const auto& [value, box] : boxes_) {
    if (box->isChecked()) values.push_back(value.toStdString());
  }
  const std::size_t ticked = values.size();
  // With ten options and default all, ten ticks are inactive and nine or none are active; with
  // default none, a single tick is enough. Without options neither test can hold, so the record
  // stays inactive.
  const bool active = default_all_ ? ticked < boxes_.size() : ticked > 0;
  record["id"] = block_.id;
  record["title"] = block_.title;
  record["active"] = active;
  record["soft"] = soft_->isChecked();
  record["values"] = std::move(values);
  return engine::json::array({std::move(record)});
}

void ChecksEditor::apply(const engine::json& rules) {
  const engine::json* record = first_record(rules, block_.id);
  if (!record) return;
  // The values of an inactive record are ignored and the default ticks return. An active record
  // without values clears every box.
  if (engine::read_bool(*record, "active", false)) {
    const std::set<std::string> picked = list_texts(*record, "values");
    for (const auto& [value, box] : boxes_) box->setChecked(picked.count(value.toStdString()) > 0);
  } else {
    for (const auto& [value, box] : boxes_) box->setChecked(default_all_);
  }
  soft_->setChecked(engine::read_bool(*record, "soft", false));
}

}  // namespace qingshu

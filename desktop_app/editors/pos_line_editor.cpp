/*
 * Lays out one line of cells, one per schema block, and converts their entries to and from rule
 * records. The first block's rule type decides the caption and object name of the whole line.
 * items_ keeps each block beside its widgets, because collect() builds a record from the block's
 * rule and apply() finds saved values by the block's id.
 */
#include "editors/pos_line_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <engine/record.h>

#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

namespace {
// A block without a rule gives an empty type, which the constructor treats like any type other
// than "pos_keep".
std::string rule_type(const engine::SchemaBlock& block) {
  return block.rule ? engine::read_text(*block.rule, "type") : std::string();
}
}  // namespace

// A title such as "百位定胆" loses "定胆" and then "位", leaving "百".
QString PosLineEditor::cell_caption(const std::string& title) {
  QString caption = QString::fromStdString(title);
  caption.remove(QStringLiteral("定胆"))
      .remove(QStringLiteral("杀码"))
      .remove(QStringLiteral("位"));
  return caption;
}

PosLineEditor::PosLineEditor(QWidget* parent, const std::vector<engine::SchemaBlock>& blocks)
    : QWidget(parent) {
  // The emptiness check must come first, since front() on an empty vector is undefined.
  const bool keep = !blocks.empty() && rule_type(blocks.front()) == "pos_keep";
  setObjectName(keep ? QStringLiteral("pos_keep") : QStringLiteral("pos_kill"));
  auto* line = bare(new QHBoxLayout(this));
  auto* head = caption_label(this, keep ? QStringLiteral("定胆") : QStringLiteral("杀码"));
  head->setMinimumWidth(4 * char_width(head));
  line->addWidget(head);
  for (const auto& block : blocks) {
    const QString id = QString::fromStdString(block.id);
    const QString title = QString::fromStdString(block.title);
    auto* cell = new QWidget(this);
    cell->setObjectName(id + QStringLiteral(":cell"));
    inline_widget(cell, caption_label(cell, cell_caption(block.title)), 0);
    QLineEdit* entry = make_entry(cell, id, title, 10);
    inline_widget(cell, entry, 4);
    QCheckBox* soft = soft_box(cell, id + QStringLiteral(":soft"), title);
    inline_widget(cell, soft, 0);
    line->addSpacing(8);
    line->addWidget(cell, 1);
    items_.push_back({block, entry, soft});
  }
  stack(parent, this, 2, 2);
}

engine::json PosLineEditor::collect() const {
  engine::json records = engine::json::array();
  for (const auto& item : items_) {
    // Starting from a copy of the schema rule carries over its other fields, such as "type"; the
    // assignments below then override the per-entry ones.
    engine::json record =
        item.block.rule && item.block.rule->is_object() ? *item.block.rule : engine::json::object();
    const std::string text = trimmed_text(item.text);
    record["id"] = item.block.id;
    record["title"] = item.block.title;
    record["active"] = !text.empty();
    record["soft"] = item.soft->isChecked();
    record["text"] = text;
    records.push_back(std::move(record));
  }
  return records;
}

void PosLineEditor::apply(const engine::json& rules) {
  for (auto& item : items_) {
    const engine::json* record = last_record(rules, item.block.id);
    // A block with no saved record keeps its current text and soft state.
    if (!record) continue;
    item.text->setText(QString::fromStdString(engine::read_text(*record, "text")));
    item.soft->setChecked(engine::read_bool(*record, "soft", false));
  }
}

}  // namespace qingshu

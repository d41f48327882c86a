/*
 * Edits one text condition of the schema as a line entry with a "容错" box. The schema block is
 * copied, and its id ties everything together: it names the widgets, goes into the record, and is
 * what `apply` looks for among the saved rules.
 */
#include "editors/text_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <engine/record.h>

#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

TextEditor::TextEditor(QWidget* parent, const engine::SchemaBlock& block)
    : QGroupBox(QString::fromStdString(block.title), parent), block_(block) {
  const QString id = QString::fromStdString(block_.id);
  setObjectName(id);
  setAccessibleName(title());
  QWidget* body = box_body(this, 6);
  if (block_.hint && !block_.hint->empty()) {
    stack(body, hint_label(body, QString::fromStdString(*block_.hint), 340));
  }
  entry_ = make_entry(body, id, title());
  stack(body, entry_, 4, 4);
  soft_ = soft_box(body, id + QStringLiteral(":soft"), title());
  stack(body, soft_);
  stack_of(body)->setAlignment(soft_, Qt::AlignLeft);
  // The box keeps its natural height at the top of a taller cell.
  stack_of(body)->addStretch(1);
  stack(parent, this, 3, 3, 2);
}

engine::json TextEditor::collect() const {
  // Starts from a copy of the block's rule so that its preset keys reach the record; the keys set
  // below replace any of the same name.
  engine::json record =
      block_.rule && block_.rule->is_object() ? *block_.rule : engine::json::object();
  const std::string text = trimmed_text(entry_);
  record["id"] = block_.id;
  record["title"] = block_.title;
  // Text of nothing but spaces counts as empty after trimming: the record is still returned, but
  // inactive.
  record["active"] = !text.empty();
  record["soft"] = soft_->isChecked();
  record["text"] = text;
  return engine::json::array({std::move(record)});
}

void TextEditor::apply(const engine::json& rules) {
  const engine::json* record = first_record(rules, block_.id);
  // Without a record for this block the present text and tick stay.
  if (!record) return;
  entry_->setText(QString::fromStdString(engine::read_text(*record, "text")));
  soft_->setChecked(engine::read_bool(*record, "soft", false));
}

}  // namespace qingshu

/*
 * Holds what the condition editors share: finding their record in a saved list, reading texts, and
 * building the common frame of a box. The lookups return pointers into the caller's JSON, so a
 * result is valid only while that list lives unchanged.
 */
#include "editors/block_editor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <engine/record.h>

#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

std::string record_id(const engine::json& record) { return engine::read_text(record, "id"); }

const engine::json* first_record(const engine::json& rules, const std::string& id) {
  if (!rules.is_array()) return nullptr;
  for (const auto& record : rules) {
    // The object test comes first, so stray elements of other types are skipped before their id is
    // read.
    if (record.is_object() && record_id(record) == id) return &record;
  }
  return nullptr;
}

const engine::json* last_record(const engine::json& rules, const std::string& id) {
  const engine::json* found = nullptr;
  if (!rules.is_array()) return found;
  for (const auto& record : rules) {
    // The loop runs to the end, so among records with the same id the later one wins.
    if (record.is_object() && record_id(record) == id) found = &record;
  }
  return found;
}

std::set<std::string> list_texts(const engine::json& record, const char* key) {
  std::set<std::string> out;
  // The set drops order and duplicates: a list of 5, "5" and 3 gives the two texts "3" and "5".
  for (const auto& value : engine::read_list(record, key)) out.insert(engine::value_text(value));
  return out;
}

std::string trimmed_text(const QLineEdit* entry) { return entry->text().trimmed().toStdString(); }

std::string raw_text(const QLineEdit* entry) { return entry->text().toStdString(); }

QCheckBox* soft_box(QWidget* parent, const QString& name, const QString& owner_title) {
  QCheckBox* box = make_check(parent, QStringLiteral("容错"), name, false);
  box->setAccessibleDescription(owner_title);
  return box;
}

QWidget* box_body(QGroupBox* box, int margin) {
  // Only the caption is bold: the body resets the weight for everything inside.
  QFont caption;
  // Only the weight is set, so family and size still come from the parent widget.
  caption.setBold(true);
  box->setFont(caption);
  auto* body = new QWidget(box);
  body->setObjectName(QStringLiteral("body"));
  QFont plain;
  plain.setBold(false);
  body->setFont(plain);
  auto* frame = new QVBoxLayout(box);
  frame->setContentsMargins(margin, margin, margin, margin);
  frame->setSpacing(0);
  frame->addWidget(body);
  stack_of(body);
  return body;
}

}  // namespace qingshu

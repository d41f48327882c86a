#pragma once

#include <set>
#include <string>

#include <QString>

#include <engine/numbers.h>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace qingshu {

/// The editor protocol: every condition editor describes itself as rule records
/// and takes saved records back. Editors build their widgets in the parent at once.
class BlockEditor {
 public:
  virtual ~BlockEditor() = default;
  /// Every record the editor describes, inactive ones included, in the editor's order.
  virtual engine::json collect() const = 0;
  /// Picks this editor's records from a page's saved rules; without any, changes nothing.
  virtual void apply(const engine::json& rules) = 0;
};

/// A record's `id` as text; a missing or null id is empty.
std::string record_id(const engine::json& record);
/// The first record of `rules` whose id is `id`, or nullptr.
const engine::json* first_record(const engine::json& rules, const std::string& id);
/// The last record of `rules` whose id is `id`, or nullptr.
const engine::json* last_record(const engine::json& rules, const std::string& id);
/// The elements of the list under `key` as texts (5 and "5" alike); absent gives none.
std::set<std::string> list_texts(const engine::json& record, const char* key);
/// A line entry's text with the surrounding white space removed.
std::string trimmed_text(const QLineEdit* entry);
/// A line entry's text exactly as typed.
std::string raw_text(const QLineEdit* entry);

/// The "容错" box of a record, named `name`, described by the record's title.
QCheckBox* soft_box(QWidget* parent, const QString& name, const QString& owner_title);

/// Gives a group box its bold caption and `margin` px inside; returns the body for its content.
QWidget* box_body(QGroupBox* box, int margin);

}  // namespace qingshu

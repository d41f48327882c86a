/*
 * Turns the text of a whole-number entry into a value or into an error the player can read. Both
 * readers share one parse and one message builder; the one given a widget throws EntryError, so a
 * catcher can find the entry again.
 */
#include "widgets/entry_number.h"

#include <optional>

#include <QLineEdit>

#include <engine/text.h>

namespace qingshu {

namespace {

// Only the empty text takes the fallback. A text of blanks is not empty, so it goes to the parser,
// and no value from there means the text is refused.
std::optional<long long> parse(const QString& text, long long fallback) {
  if (text.isEmpty()) return fallback;
  return engine::parse_whole(text.toStdString());
}

QString not_whole(const QString& entry_name, const QString& text, const QString& example = {}) {
  return QStringLiteral("「%1」里的“%2”不是整数，请填写整数，例如 %3。")
      .arg(entry_name, text, example.isEmpty() ? QStringLiteral("0、2 或 -1") : example);
}

}  // namespace

EntryError::EntryError(const std::string& message, QWidget* entry)
    : engine::EngineError(message), entry_(entry) {}

long long read_entry_number(const QString& text, long long fallback, const QString& entry_name,
                            const QString& example) {
  const auto value = parse(text, fallback);
  if (!value) throw engine::EngineError(not_whole(entry_name, text, example).toStdString());
  return *value;
}

long long read_entry_number(QLineEdit* entry, long long fallback, const QString& entry_name,
                            const QString& place) {
  const QString text = entry->text();
  const auto value = parse(text, fallback);
  if (!value) {
    const QString where = place.isEmpty() ? QString() : place + QStringLiteral(" · ");
    throw EntryError((where + not_whole(entry_name, text)).toStdString(), entry);
  }
  return *value;
}

}  // namespace qingshu

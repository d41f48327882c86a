#pragma once

#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <engine/error.h>

class QLineEdit;

namespace qingshu {

/// A whole-number entry that holds something else; it remembers the entry, so the
/// window can take the player to it.
class EntryError : public engine::EngineError {
 public:
  EntryError(const std::string& message, QWidget* entry);
  /// The entry that failed, or null once it is gone.
  QWidget* entry() const { return entry_; }

 private:
  QPointer<QWidget> entry_;
};

/// Reads a whole-number entry: the empty text gives `fallback`; any other text
/// must be a decimal integer, optionally signed and surrounded by white space
/// (full-width digits count). Throws engine::EngineError naming the entry and the text,
/// with `example` as the values the entry takes ("0、2 或 -1" when empty).
long long read_entry_number(const QString& text, long long fallback, const QString& entry_name,
                            const QString& example = {});

/// The same for the text of `entry`. `place`, when given, names where the entry stands
/// (a page's title), so the message reads "断组 · 「本页容错」…". Throws EntryError.
long long read_entry_number(QLineEdit* entry, long long fallback, const QString& entry_name,
                            const QString& place = {});

}  // namespace qingshu

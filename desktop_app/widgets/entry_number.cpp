#include "widgets/entry_number.h"

#include <engine/error.h>
#include <engine/text.h>

namespace qingshu {

long long read_entry_number(const QString& text, long long fallback, const QString& entry_name) {
  if (text.isEmpty()) return fallback;
  const auto value = engine::parse_whole(text.toStdString());
  if (!value) {
    throw engine::EngineError(
        QStringLiteral("「%1」里的“%2”不是整数，请填写整数，例如 0、2 或 -1。")
            .arg(entry_name, text)
            .toStdString());
  }
  return *value;
}

}  // namespace qingshu

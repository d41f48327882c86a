/*
 * Reads a JSON list of three-digit numbers into a set, stopping with an error at the first entry
 * that is not one.
 */
#include "number_entries.h"

#include <string>

#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"

namespace engine {

NumberSet number_entries(const json* list, std::string_view where) {
  NumberSet out;
  if (list == nullptr) return out;
  if (!list->is_array()) throw EngineError(std::string(where) + "必须是号码列表。");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    // Integers are accepted as well as strings, but a float such as 123.0 is not an integer to the
    // library.
    const std::string text =
        entry.is_string() || entry.is_number_integer() ? value_text(entry) : "";
    const int index = number_index(normalize_digits(text));
    // The message counts from 1, so the entry at i = 0 is reported as item 1.
    if (index < 0)
      throw EngineError(std::string(where) + "的第 " + std::to_string(i + 1) + " 项“" +
                        value_text(entry) + "”不是三位数字。");
    out.set(static_cast<std::size_t>(index));
  }
  return out;
}

}  // namespace engine

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/numbers.h"

namespace engine {

// The record conventions, implemented once: absent keys take defaults, some
// booleans default to true, whole numbers may be given as numbers or decimal
// texts, keyword options become enums. A value that cannot be read throws
// EngineError naming the field. The records themselves are described in
// docs/records.md.
//
// Booleans by truthiness: a number is true when non-zero, a text, list or
// object when not empty. Whole numbers: an integer within the 64-bit range, a
// number with no fractional part, or a decimal text (see parse_whole); anything
// else (fractions, true/false, lists) fails. A list field that holds a single
// value instead of a list reads as the empty list.
//
// Each reader comes in two forms: on a record and a key, or on a field value
// already looked up, where nullptr stands for an absent or null field.

/// The value of `key`; nullptr when the record is no object, or the key is absent or null.
const json* field(const json& record, std::string_view key);

/// read_bool and read_text of a value that is present: what their inline forms leave to a call.
bool read_bool_value(const json& value, bool fallback);
std::string_view read_text_value(const json& value, std::string& storage);

/// A boolean field; absent or null gives `fallback`. Any other JSON value is read by truthiness.
inline bool read_bool(const json* value, bool fallback) {
  if (value == nullptr) return fallback;
  return value->is_boolean() ? value->get_ref<const json::boolean_t&>()
                             : read_bool_value(*value, fallback);
}
bool read_bool(const json& record, std::string_view key, bool fallback);

/// A text field; absent or null gives "". Numbers are turned into their decimal text.
std::string read_text(const json& record, std::string_view key);
/// The same without a copy when the value is a text; otherwise the text is made in `storage`.
inline std::string_view read_text(const json* value, std::string& storage) {
  if (value == nullptr) return {};
  return value->is_string() ? std::string_view(value->get_ref<const std::string&>())
                            : read_text_value(*value, storage);
}

/// A whole-number field given as integer or decimal text. Absent or null gives
/// `fallback`; an empty text gives `fallback` when `empty_is_absent`, otherwise fails.
long long read_whole(const json& record, std::string_view key, long long fallback,
                     bool empty_is_absent);

/// A list field; absent, null or a non-list gives an empty list.
const json& read_list(const json* value);
const json& read_list(const json& record, std::string_view key);

/// Whether a value counts as not given for an option: null, false, 0, or an empty text, list or
/// object.
bool is_blank(const json& value);

/// A keyword option read into an enum: absent or blank gives `fallback`, a text
/// (or a number's decimal text) equal to one of `words` gives its value, and
/// anything else gives `other`.
template <class E>
E read_keyword(const json& record, std::string_view key, E fallback,
               std::initializer_list<std::pair<std::string_view, E>> words, E other) {
  const json* value = field(record, key);
  if (value == nullptr || is_blank(*value)) return fallback;
  if (!value->is_string() && !value->is_number()) return other;
  std::string storage;
  const std::string_view text = read_text(value, storage);
  for (const auto& [word, meaning] : words)
    if (text == word) return meaning;
  return other;
}

/// A value as its decimal or plain text: 5 and "5" both give "5"; other values give their JSON
/// text.
std::string value_text(const json& value);
/// One value read as a whole number; failures name `key` in the message.
long long whole_value(const json& value, std::string_view key);
/// The message of a value of `key` that is not a whole number.
std::string not_whole_message(std::string_view key, const json& value);

}  // namespace engine

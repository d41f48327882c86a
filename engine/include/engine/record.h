#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json.h"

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

/// The value of `key`; nullptr when the record is no object, or the key is absent or null.
const json* field(const json& record, std::string_view key);

/// A boolean field; absent or null gives `fallback`. Any other JSON value is read by truthiness.
bool read_bool(const json& record, std::string_view key, bool fallback);

/// A text field; absent or null gives "". Numbers are turned into their decimal text.
std::string read_text(const json& record, std::string_view key);

/// A whole-number field given as integer or decimal text. Absent or null gives
/// `fallback`; an empty text gives `fallback` when `empty_is_absent`, otherwise fails.
long long read_whole(const json& record, std::string_view key, long long fallback,
                     bool empty_is_absent);

/// A list field; absent, null or a non-list gives an empty list.
const json& read_list(const json& record, std::string_view key);

/// Whether a value counts as not given for an option: null, false, 0, or an empty text, list or
/// object.
bool is_blank(const json& value);

/// A value as its decimal or plain text: 5 and "5" both give "5"; other values give their JSON
/// text.
std::string value_text(const json& value);

/// A keyword option read into an enum: absent or blank gives `fallback`, a text
/// (or a number's decimal text) equal to one of `words` gives its value, and
/// anything else gives `other`. The first form takes the field's value, nullptr when absent.
template <class E>
E read_keyword(const json* value, E fallback,
               std::initializer_list<std::pair<std::string_view, E>> words, E other) {
  if (value == nullptr || is_blank(*value)) return fallback;
  if (!value->is_string() && !value->is_number()) return other;
  const std::string text = value_text(*value);
  for (const auto& [word, meaning] : words)
    if (text == word) return meaning;
  return other;
}
template <class E>
E read_keyword(const json& record, std::string_view key, E fallback,
               std::initializer_list<std::pair<std::string_view, E>> words, E other) {
  return read_keyword(field(record, key), fallback, words, other);
}

/// One value read as a whole number; failures name `key` in the message.
long long whole_value(const json& value, std::string_view key);

}  // namespace engine

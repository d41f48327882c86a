#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace engine {

// The record conventions, implemented once: absent keys take defaults, some
// booleans default to true, whole numbers may be given as numbers or decimal
// texts. A value that cannot be read throws EngineError naming the field.
//
// Booleans by truthiness: a number is true when non-zero, a text, list or
// object when not empty. Whole numbers: an integer within the 64-bit range, a
// number with no fractional part, or a decimal text (see parse_whole); anything
// else (fractions, true/false, lists) fails. A list field that holds a single
// value instead of a list reads as the empty list.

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
/// A value as its decimal or plain text: 5 and "5" both give "5"; other values give their JSON text.
std::string value_text(const json& value);
/// One value read as a whole number; failures name `key` in the message.
long long whole_value(const json& value, std::string_view key);
/// The message of a value of `key` that is not a whole number.
std::string not_whole_message(std::string_view key, const json& value);

}  // namespace engine

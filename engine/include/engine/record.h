#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace engine {

// The record conventions, implemented once: absent keys take defaults, some
// booleans default to true, whole numbers may be given as numbers or decimal
// texts. A value that cannot be read throws EngineError naming the field.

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
/// A value as its decimal or plain text: 5 and "5" both give "5".
std::string value_text(const json& value);

}  // namespace engine

/*
 * Turns loosely typed JSON values into whole numbers, booleans, text and lists. Lookups by key go
 * through field, which folds a missing key, a null value and a record that is no object into one
 * null pointer, so the readers test for absence once. Whole numbers are strict: whole_value throws
 * EngineError instead of rounding or clipping. Booleans, text and lists fall back to a default
 * instead.
 */
#include "engine/record.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/error.h"
#include "engine/text.h"
#include "field_value.h"

namespace engine {

// The pointer leads into the record, so it is good only while the record lives and is not changed.
const json* field(const json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string value_text(const json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  // Invalid UTF-8 inside nested strings must not make the dump throw.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string not_whole_message(std::string_view key, const json& value) {
  return "「" + std::string(key) + "」的值“" + value_text(value) + "”不是整数。";
}

// 3, 3.0 and "3" all give 3, while 3.5, null and lists throw with the key named in the message.
long long whole_value(const json& value, std::string_view key) {
  if (value.is_number_integer()) {
    // An unsigned value above 9223372036854775807 would turn negative in the conversion below.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
      throw EngineError(not_whole_message(key, value));
    return value.get<long long>();
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 2^63 is exactly representable; anything at or beyond it is out of range.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0)
      return static_cast<long long>(number);
    throw EngineError(not_whole_message(key, value));
  }
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // Entries such as "3" are the common case: plain digits need none of parse_whole's care.
    if (!text.empty() && text.size() <= 18 &&
        std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      // Eighteen digits stay below 10^18, so this cannot overflow. "042" runs through 0, 4 and 42.
      long long whole = 0;
      for (const char ch : text) whole = whole * 10 + (ch - '0');
      return whole;
    }
    if (const auto parsed = parse_whole(text)) return *parsed;
  }
  throw EngineError(not_whole_message(key, value));
}

// Text counts by length, not meaning: "false" and "0" are true. Null takes the fallback.
bool read_bool_value(const json& value, bool fallback) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.get<double>() != 0.0;
    case json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary:
      return !value.empty();
    default:
      return fallback;
  }
}

bool read_bool(const json& record, std::string_view key, bool fallback) {
  return read_bool(field(record, key), fallback);
}

std::string read_text(const json& record, std::string_view key) {
  const json* value = field(record, key);
  return value == nullptr ? std::string() : value_text(*value);
}

// The view points into value for a string and into storage otherwise. Both must outlive it, and a
// second read into the same storage invalidates the first view.
std::string_view read_text_value(const json& value, std::string& storage) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  storage = value_text(value);
  return storage;
}

// Without empty_is_absent, an empty text goes on to whole_value like other text.
long long read_whole(const json* value, std::string_view key, long long fallback,
                     bool empty_is_absent) {
  if (value == nullptr) return fallback;
  if (empty_is_absent && value->is_string() && value->get_ref<const std::string&>().empty())
    return fallback;
  return whole_value(*value, key);
}

long long read_whole(const json& record, std::string_view key, long long fallback,
                     bool empty_is_absent) {
  return read_whole(field(record, key), key, fallback, empty_is_absent);
}

// The static array gives absent values and non-arrays something to refer to, so callers can loop
// without a test.
const json& read_list(const json* value) {
  static const json kEmpty = json::array();
  return value != nullptr && value->is_array() ? *value : kEmpty;
}

const json& read_list(const json& record, std::string_view key) {
  return read_list(field(record, key));
}

// Unlike read_bool_value, null has a fixed answer here, and binary values are not blank even when
// empty.
bool is_blank(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return true;
    case json::value_t::boolean:
      return !value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value == 0;
    case json::value_t::string:
      return value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
      return value.empty();
    default:
      return false;
  }
}

}  // namespace engine

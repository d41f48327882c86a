#include "engine/record.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/error.h"
#include "engine/text.h"

namespace engine {
namespace {

const json* find(const json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::string value_text(const json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  // Invalid UTF-8 inside nested strings must not make the dump throw.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string not_whole_message(std::string_view key, const json& value) {
  return "「" + std::string(key) + "」的值“" + value_text(value) + "”不是整数。";
}

long long whole_value(const json& value, std::string_view key) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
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
    if (const auto parsed = parse_whole(value.get_ref<const std::string&>())) return *parsed;
  }
  throw EngineError(not_whole_message(key, value));
}

bool read_bool(const json& record, std::string_view key, bool fallback) {
  const json* value = find(record, key);
  if (value == nullptr) return fallback;
  switch (value->type()) {
    case json::value_t::boolean:
      return value->get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value->get<double>() != 0.0;
    case json::value_t::string:
      return !value->get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary:
      return !value->empty();
    default:
      return fallback;
  }
}

std::string read_text(const json& record, std::string_view key) {
  const json* value = find(record, key);
  return value == nullptr ? std::string() : value_text(*value);
}

long long read_whole(const json& record, std::string_view key, long long fallback,
                     bool empty_is_absent) {
  const json* value = find(record, key);
  if (value == nullptr) return fallback;
  if (empty_is_absent && value->is_string() && value->get_ref<const std::string&>().empty())
    return fallback;
  return whole_value(*value, key);
}

const json& read_list(const json& record, std::string_view key) {
  static const json empty = json::array();
  const json* value = find(record, key);
  return value != nullptr && value->is_array() ? *value : empty;
}

}  // namespace engine

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json.h"
#include "engine/record.h"
#include "same_text.h"

namespace engine {

// The record readers on a field value already looked up, where nullptr stands for
// an absent or null field: a record read key by key walks it once for all keys.

/// read_bool and read_text of a value that is present: what their inline forms leave to a call.
bool read_bool_value(const json& value, bool fallback);
std::string_view read_text_value(const json& value, std::string& storage);

/// A boolean field; absent or null gives `fallback`. Any other JSON value is read by truthiness.
inline bool read_bool(const json* value, bool fallback) {
  if (value == nullptr) return fallback;
  return value->is_boolean() ? value->get_ref<const json::boolean_t&>()
                             : read_bool_value(*value, fallback);
}

/// A text field without a copy when the value is a text; otherwise the text is made in `storage`.
inline std::string_view read_text(const json* value, std::string& storage) {
  if (value == nullptr) return {};
  return value->is_string() ? std::string_view(value->get_ref<const std::string&>())
                            : read_text_value(*value, storage);
}

/// A list field; absent, null or a non-list gives an empty list.
const json& read_list(const json* value);

/// A whole-number field named `key`, as read_whole of a record reads it.
long long read_whole(const json* value, std::string_view key, long long fallback,
                     bool empty_is_absent);

/// The values of `keys` in an object record, found in one walk over its members: each as
/// field() finds it.
template <std::size_t N>
std::array<const json*, N> fields_of(const json& record,
                                     const std::array<std::string_view, N>& keys) {
  static_assert(N <= 32);
  std::array<const json*, N> out{};
  std::uint32_t seen = 0;
  for (const auto& [key, value] : record.get_ref<const json::object_t&>()) {
    for (std::size_t k = 0; k < N; ++k) {
      if (!same_text(key, keys[k])) continue;
      // The first member of a name is the one find() gives.
      if ((seen >> k & 1u) == 0 && !value.is_null()) out[k] = &value;
      seen |= 1u << k;
      break;
    }
  }
  return out;
}

/// The message of a value of `key` that is not a whole number.
std::string not_whole_message(std::string_view key, const json& value);

}  // namespace engine

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "same_text.h"

namespace engine {

// Short names (2 to 15 bytes) found by one table look-up and one comparison: the length and
// the first, second and last characters pick a slot, and the table is built by the compiler,
// which refuses two names in one slot.

constexpr std::size_t name_slot(std::string_view name) {
  const auto at = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
  };
  return (name.size() << 8) | ((at(0) + 3 * at(1) + at(name.size() - 1)) & 255);
}

using NameSlots = std::array<std::int8_t, 16 * 256>;

template <std::size_t N>
constexpr NameSlots name_slots(const std::string_view (&names)[N]) {
  static_assert(N < 128);
  NameSlots out{};
  for (auto& slot : out) slot = -1;
  for (std::size_t k = 0; k < N; ++k) {
    if (names[k].size() < 2 || names[k].size() > 15)
      throw std::logic_error("a name is too short or too long for the table");
    std::int8_t& slot = out[name_slot(names[k])];
    if (slot >= 0) throw std::logic_error("two names share a slot");
    slot = static_cast<std::int8_t>(k);
  }
  return out;
}

/// The place of `key` in `names`, or -1.
template <std::size_t N>
int find_name(const NameSlots& slots, const std::string_view (&names)[N], std::string_view key) {
  if (key.size() < 2 || key.size() > 15) return -1;
  const int k = slots[name_slot(key)];
  if (k < 0 || !same_text(names[static_cast<std::size_t>(k)], key)) return -1;
  return k;
}

}  // namespace engine

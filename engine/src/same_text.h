#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

/// Whether two short texts are equal, compared a few bytes at a time (keys, codes).
inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  const auto equal_at = [&](std::size_t at, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a.data() + at, sizeof x);
    std::memcpy(&y, b.data() + at, sizeof y);
    return x == y;
  };
  if (n > 16) return a == b;
  if (n >= 8) return equal_at(0, std::uint64_t{}) && equal_at(n - 8, std::uint64_t{});
  if (n >= 4) return equal_at(0, std::uint32_t{}) && equal_at(n - 4, std::uint32_t{});
  if (n >= 2) return equal_at(0, std::uint16_t{}) && equal_at(n - 2, std::uint16_t{});
  return n == 0 || a[0] == b[0];
}

}  // namespace engine

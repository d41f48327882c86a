#include "bit_counter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

void BitCounter::add(const NumberSet& set) { add_at(0, words_of(set)); }

void BitCounter::add_missing(const NumberSet& set) {
  const NumberWords x = words_of(set);
  NumberWords carry;
  for (std::size_t w = 0; w < carry.size(); ++w) carry[w] = kEveryWord[w] & ~x[w];
  add_at(0, carry);
}

void BitCounter::add_missing(const NumberSet& a, const NumberSet& b) {
  // A count goes up by the two-bit number (missing from both, missing from one). Where plane 0
  // overflows, the number is missing from one set only, so the overflow and `both` make a
  // single carry into plane 1: one ripple through the planes for the two sets.
  const NumberWords x = words_of(a), y = words_of(b);
  if (used_ == 0) planes_[static_cast<std::size_t>(used_++)] = NumberWords{};
  NumberWords& plane = planes_[0];
  NumberWords carry;
  for (std::size_t w = 0; w < carry.size(); ++w) {
    const std::uint64_t one = x[w] ^ y[w];
    const std::uint64_t both = kEveryWord[w] & ~(x[w] | y[w]);
    carry[w] = (plane[w] & one) | both;
    plane[w] ^= one;
  }
  add_at(1, carry);
}

void BitCounter::add_at(int from, NumberWords carry) {
  // Plane by plane, so that the inner loop runs over the 16 words.
  for (int k = from; k < used_; ++k) {
    NumberWords& plane = planes_[static_cast<std::size_t>(k)];
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < carry.size(); ++w) {
      const std::uint64_t next = plane[w] & carry[w];
      plane[w] ^= carry[w];
      carry[w] = next;
      any |= next;
    }
    if (any == 0) return;
  }
  const bool grows =
      std::any_of(carry.begin(), carry.end(), [](std::uint64_t w) { return w != 0; });
  if (grows && used_ < static_cast<int>(planes_.size()))
    planes_[static_cast<std::size_t>(used_++)] = carry;
}

void BitCounter::add(const BitCounter& other) {
  // Ripple-carry addition, plane by plane over the 16 words.
  const int width = std::max(used_, other.used_);
  for (int k = used_; k < width; ++k) planes_[static_cast<std::size_t>(k)] = NumberWords{};
  static constexpr NumberWords kNone{};
  NumberWords carry{};
  for (int k = 0; k < width; ++k) {
    NumberWords& plane = planes_[static_cast<std::size_t>(k)];
    const NumberWords& addend =
        k < other.used_ ? other.planes_[static_cast<std::size_t>(k)] : kNone;
    for (std::size_t w = 0; w < plane.size(); ++w) {
      const std::uint64_t sum = plane[w] ^ addend[w] ^ carry[w];
      carry[w] = (plane[w] & addend[w]) | (plane[w] & carry[w]) | (addend[w] & carry[w]);
      plane[w] = sum;
    }
  }
  used_ = width;
  const bool grows =
      std::any_of(carry.begin(), carry.end(), [](std::uint64_t w) { return w != 0; });
  if (grows && used_ < static_cast<int>(planes_.size()))
    planes_[static_cast<std::size_t>(used_++)] = carry;
}

NumberSet BitCounter::at_least(long long value) const {
  if (value <= 0) return every_number();
  if (value >= (1LL << used_)) return NumberSet();
  // Compare each count with `value` bit by bit from the top.
  NumberSet greater, equal = every_number();
  for (int k = used_ - 1; k >= 0; --k) {
    const NumberSet plane = set_of(planes_[static_cast<std::size_t>(k)]);
    if ((value >> k) & 1) {
      equal &= plane;
    } else {
      greater |= equal & plane;
      equal ^= equal & plane;  // equal &= ~plane, without the complement's clearing
    }
  }
  return greater | equal;
}

NumberSet BitCounter::in_band(long long low, long long high) const {
  if (low > high) return NumberSet();
  NumberSet out = at_least(low);
  if (high < std::numeric_limits<long long>::max()) out &= complement(at_least(high + 1));
  return out;
}

}  // namespace engine

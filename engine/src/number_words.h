#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/numbers.h"

namespace engine {

// Sets of numbers worked on a word at a time.

/// A NumberSet as 16 words, bit n in word n / 64, for word-wise arithmetic.
using NumberWords = std::array<std::uint64_t, 16>;
static_assert(sizeof(NumberSet) == sizeof(NumberWords) &&
                  std::endian::native == std::endian::little,
              "a NumberSet is read as its 16 words, bit n in word n / 64");
/// The words of a set.
inline NumberWords words_of(const NumberSet& set) { return std::bit_cast<NumberWords>(set); }
/// The set of some words; bits past the last number must be clear.
inline NumberSet set_of(const NumberWords& words) { return std::bit_cast<NumberSet>(words); }
/// How many numbers the set holds.
int count_of(const NumberSet& set);

/// Calls `f` with the index of every member of the set, ascending.
template <class F>
void for_each_member(const NumberSet& set, F f) {
  const NumberWords words = words_of(set);
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      f(static_cast<int>(w * 64) + std::countr_zero(bits));
}

}  // namespace engine

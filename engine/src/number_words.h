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

/// The words of the set of every number.
inline constexpr NumberWords kEveryWord = [] {
  NumberWords words{};
  for (std::uint64_t& word : words) word = ~std::uint64_t{0};
  words.back() = (std::uint64_t{1} << (kNumberCount % 64)) - 1;
  return words;
}();

// std::bitset's set(), flip() and ~ clear the bits past the last number with a store of one
// word, which the next wide load of the set waits for; a constant with those bits clear
// needs no clearing.

/// Every number: NumberSet().set().
inline NumberSet every_number() { return set_of(kEveryWord); }
/// The numbers not in `set`: ~set.
inline NumberSet complement(const NumberSet& set) { return set ^ every_number(); }

/// Calls `f` with the index of every member of the set, ascending.
template <class F>
void for_each_member(const NumberSet& set, F f) {
  const NumberWords words = words_of(set);
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      f(static_cast<int>(w * 64) + std::countr_zero(bits));
}

}  // namespace engine

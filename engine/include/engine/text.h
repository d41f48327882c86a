#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace engine {

// Typed text is read leniently: whatever is not part of a recognised piece is
// a separator. The full-width digits U+FF10..U+FF19 read as the ASCII digits
// they stand for; every other non-ASCII character is a separator.

/// The text with every full-width digit replaced by its ASCII digit.
std::string normalize_digits(std::string_view text);
/// The digits of the text, in order, repeats included.
std::string digits_of(std::string_view text);

/// The three-digit tokens of the text in order of appearance, repeats included.
std::vector<std::string> tokens3(std::string_view text);
/// The numbers of a pool text; with `as_group` every token brings all its orderings.
NumberSet parse_pool(std::string_view text, bool as_group);

/// Unordered digit pairs, bit 10x+y and bit 10y+x standing for the pair of x and y.
using PairSet = std::bitset<100>;
/// The digit pairs that stand next to each other somewhere in the text, in either order.
PairSet adjacent_pairs(std::string_view text);
/// The distinct two-digit pairs of a fixed-position pair text, in first-appearance order.
std::vector<std::string> pos2_pairs(std::string_view text);

/// Reads a whole-number entry: optional white space and sign around decimal
/// digits (full-width digits count). Returns nothing for any other text,
/// including the empty text and values beyond the 64-bit range.
std::optional<long long> parse_whole(std::string_view text);

}  // namespace engine

#pragma once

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
/// How many of the number's three position pairs occur in the text (0..3).
int pair_count(std::string_view num, std::string_view text, bool collapse);
/// How many of the number's positions hold a banker digit (0..3).
int dan_count(std::string_view num, std::string_view digits, bool collapse);
/// The distinct two-digit pairs of a fixed-position pair text, in first-appearance order.
std::vector<std::string> pos2_pairs(std::string_view text);
/// Whether a pair matches the number at the position pair "ht", "hu" or "tu".
bool pos2_hit(std::string_view num, const std::vector<std::string>& pairs, std::string_view pos,
              bool unordered);

/// Reads a whole-number entry: optional white space and sign around decimal
/// digits (full-width digits count). Returns nothing for any other text,
/// including the empty text and values beyond the 64-bit range.
std::optional<long long> parse_whole(std::string_view text);

}  // namespace engine

#pragma once

#include <bitset>
#include <cstdint>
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
/// The digits of the text as a set, bit d standing for the digit d.
using DigitSet = std::bitset<10>;
DigitSet digit_set(std::string_view text);

// Number lists (pools, set operands) may hold a copied classified result: the
// program's own heading lines, exactly "【豹子】n", "【组三】n" or "【组六】n",
// are skipped there, and so is the header line of a ticket text, a line that
// starts with "【投注单】". Condition texts are read as typed.

/// The three-digit tokens of a number list in order of appearance, repeats included.
std::vector<std::string> tokens3(std::string_view text);
/// The numbers of a number list; with `as_group` every token brings all its orderings.
NumberSet parse_pool(std::string_view text, bool as_group);
/// The numbers written in a condition text: every run of digits cut into threes.
NumberSet typed_numbers(std::string_view text);

/// The distinct two-digit pairs of a fixed-position pair text, in first-appearance order.
std::vector<std::string> pos2_pairs(std::string_view text);

/// File bytes as UTF-8 text: a UTF-8 byte-order mark is dropped; UTF-16 LE or BE
/// with a byte-order mark is decoded (an odd last byte and unpaired surrogates
/// dropped); anything else is read as UTF-8 with the invalid bytes dropped.
std::string decode_text(std::string_view bytes);
/// Bytes in whatever encoding a player's file has, as UTF-8: a byte-order mark
/// decides; without one, UTF-16 (NUL bytes in alternate places), else valid UTF-8,
/// else GBK, of which ASCII, the full-width forms and the characters of dates and
/// lottery names are kept and every other character becomes U+FFFD.
std::string decode_any_text(std::string_view bytes);

/// Reads a whole-number entry: optional white space and sign around decimal
/// digits (full-width digits count). Returns nothing for any other text,
/// including the empty text and values beyond the 64-bit range.
std::optional<long long> parse_whole(std::string_view text);

}  // namespace engine

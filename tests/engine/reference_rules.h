#pragma once

// A second implementation of the rule tests, number by number and text by
// text, read straight from the rule table. compile_rule builds pass sets with
// bit operations; rules_test compares the two over all 1000 numbers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace reference {

/// How many of the number's three position pairs stand, as typed, next to each
/// other somewhere in the text in either order; with `collapse` each distinct
/// unordered pair of the number counts once.
int pair_count(std::string_view num, std::string_view text, bool collapse);
/// How many of the number's positions hold a banker digit; with `collapse` each
/// distinct digit of the number counts once.
int dan_count(std::string_view num, std::string_view digits, bool collapse);
/// Whether a pair (or, when `unordered`, the pair reversed) stands at the
/// position pair "hu", "tu" or, for any other code, "ht".
bool pos2_hit(std::string_view num, const std::vector<std::string>& pairs, std::string_view pos,
              bool unordered);

/// A rule's test on a number (three digits); nothing when the rule compiles to nothing.
using Test = std::function<bool(const std::string&)>;
std::optional<Test> rule_test(const engine::json& rule);

}  // namespace reference

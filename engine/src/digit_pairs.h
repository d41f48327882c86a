#pragma once

#include <bitset>
#include <string_view>

namespace engine {

// Digit pairs of condition texts as sets, for compiling rules.

/// Unordered digit pairs, bit 10x+y and bit 10y+x standing for the pair of x and y.
using PairSet = std::bitset<100>;
/// The digit pairs that stand next to each other somewhere in the text, in either order.
PairSet adjacent_pairs(std::string_view text);
/// The pairs of pos2_pairs as a set of ordered pairs, bit 10x+y standing for x then y.
std::bitset<100> pos2_pair_set(std::string_view text);

}  // namespace engine

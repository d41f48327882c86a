#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/numbers.h"

namespace engine {

// A rule record (RuleSpec) is compiled once into the set of numbers that pass
// its test, so evaluation combines rules with bit operations. A record that is
// not an object has no type and compiles to nothing.

/// A compiled rule: its title, tolerance flag, id and the numbers its test passes.
struct CompiledRule {
  std::string title;
  bool soft = false;
  std::string id;
  /// The numbers of ALL for which the test is true.
  NumberSet pass;

  /// The test: whether the number (three ASCII digits) satisfies the condition.
  bool test(std::string_view num) const;
};

/// Compiles a RuleSpec record; nothing when it is switched off or holds nothing to
/// test. Throws EngineError on a missing or unreadable field or an unknown metric.
std::optional<CompiledRule> compile_rule(const json& rule);

/// A NumberSet as 16 words, bit n in word n / 64, for word-wise arithmetic.
using NumberWords = std::array<std::uint64_t, 16>;
/// The words of a set.
NumberWords words_of(const NumberSet& set);
/// The set of some words; bits past the last number must be clear.
NumberSet set_of(const NumberWords& words);

/// Per-number counters held as bit planes: plane k holds bit k of every number's count.
class BitCounter {
 public:
  /// Adds one to the count of every number in `set`.
  void add(const NumberSet& set);
  /// Adds every number's count in `other` to its count here.
  void add(const BitCounter& other);
  /// The numbers whose count is at least `value`.
  NumberSet at_least(long long value) const;
  /// The numbers whose count lies in low..high, both inclusive.
  NumberSet in_band(long long low, long long high) const;

 private:
  // 40 planes count past any list that fits in memory; only the first used_ hold data.
  std::array<NumberWords, 40> planes_;
  int used_ = 0;
};

}  // namespace engine

#pragma once

#include <array>

#include "engine/numbers.h"
#include "number_words.h"

namespace engine {

/// Per-number counters held as bit planes: plane k holds bit k of every number's count.
class BitCounter {
 public:
  /// Adds one to the count of every number in `set`.
  void add(const NumberSet& set);
  /// Adds one to the count of every number not in `set`.
  void add_missing(const NumberSet& set);
  /// Adds one to the count of every number not in `a` and one of every number not in `b`.
  void add_missing(const NumberSet& a, const NumberSet& b);
  /// Adds every number's count in `other` to its count here.
  void add(const BitCounter& other);
  /// The numbers whose count is at least `value`.
  NumberSet at_least(long long value) const;
  /// The numbers whose count lies in low..high, both inclusive.
  NumberSet in_band(long long low, long long high) const;

 private:
  // Adds `carry` to the counts at the place value of plane `from`, which is in use.
  void add_at(int from, NumberWords carry);

  // 40 planes count past any list that fits in memory; only the first used_ hold data.
  std::array<NumberWords, 40> planes_;
  int used_ = 0;
};

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"

namespace engine {

/// A period that a history text gives on more than one line with different numbers.
/// parse_history keeps the lowest of those lines; the others are lost from the draws.
struct PeriodConflict {
  /// The period as its first line writes it.
  std::string period;
  /// The number of each of its lines, top to bottom.
  std::vector<int> numbers;

  friend bool operator==(const PeriodConflict&, const PeriodConflict&) = default;
};

/// The periods of a history text given twice or more with different numbers, in the order
/// of their first lines; a period repeated with the same number is no conflict. `parsed` is
/// what parse_history made of the same bytes: when it holds a draw for every line that is
/// not blank and not passed over, no period was given twice and no line is read again.
std::vector<PeriodConflict> period_conflicts(std::string_view bytes, const HistoryText& parsed);

}  // namespace engine

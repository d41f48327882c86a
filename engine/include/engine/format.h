#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace engine {

/// The grouping behind a formatted list: one list under "all", or the lists
/// under "bao", "zu3" and "zu6". Kept typed: a JSON list of 1000 texts costs
/// more to build than the whole shrink.
using NumberGroups = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// A formatted number list: the text and the grouping behind it.
struct Formatted {
  std::string text;
  NumberGroups groups;
};

/// The grouping as a JSON record, lists in order.
json to_json(const NumberGroups& groups);

/// Lays out a number list in direct or group form, `per_line` a line, optionally by kind.
Formatted format_numbers(const std::vector<std::string>& nums, std::string_view mode,
                         long long per_line, bool classify);

}  // namespace engine

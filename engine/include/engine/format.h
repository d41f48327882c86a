#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace engine {

/// A formatted number list: the text and the grouping behind it.
struct Formatted {
  std::string text;
  /// {"all": [...]} or {"bao": [...], "zu3": [...], "zu6": [...]}.
  json groups;
};

/// Lays out a number list in direct or group form, `per_line` a line, optionally by kind.
Formatted format_numbers(const std::vector<std::string>& nums, std::string_view mode,
                         long long per_line, bool classify);

}  // namespace engine

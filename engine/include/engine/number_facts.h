#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"

namespace engine {

// What the history and the number space tell of one number: 单号分析.

struct NumberFacts {
  /// The number's three digits.
  std::string number;
  /// The draws of the history.
  long long draws = 0;
  /// How often the number was drawn in this order, the period (or, without one, "") of the
  /// newest such draw, and the draws since it (all draws when never).
  long long drawn = 0;
  std::string last_period;
  long long since = 0;
  /// Whether it was drawn at all (last_period may be empty for a draw without period).
  bool ever_drawn = false;
  /// Its group form (the digits sorted) and how often that form was drawn in any order;
  /// the newest such draw's period and number, and the draws since it.
  std::string group;
  long long group_drawn = 0;
  std::string group_last_period;
  std::string group_last_number;
  long long group_since = 0;
  bool group_ever_drawn = false;
  /// 和值 and 跨度.
  int sum = 0;
  int span = 0;
  /// 豹子, 组三 or 组六, and its 组选形态 (豹子, 组三, 顺子, 半顺, 杂六).
  std::string kind;
  std::string shape;
  /// How many direct numbers share its group form (1, 3 or 6).
  int orderings = 0;
};

/// The facts of `number` (three digits, ASCII or full-width, blanks around allowed) over draws
/// given oldest first. Throws EngineError when it is not a three-digit number.
NumberFacts number_facts(std::string_view number, const std::vector<Draw>& draws);

}  // namespace engine

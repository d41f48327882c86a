#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json.h"
#include "engine/number_list.h"
#include "engine/numbers.h"

namespace engine {

/// How a number list is printed: as the numbers (直选) or as their group forms (组选).
enum class Form { direct, group };

/// The grouping behind a formatted list: one list under "all", or the lists
/// under "bao", "zu3" and "zu6".
using NumberGroups = std::vector<std::pair<std::string, NumberList>>;

/// A formatted number list: the text and the grouping behind it.
struct Formatted {
  std::string text;
  NumberGroups groups;
};

/// The grouping as a JSON record, lists in order.
json to_json(const NumberGroups& groups);
/// The head that the printed results share: {"count", "direct_count", "text"}.
json counted_text(long long count, long long direct_count, const std::string& text);

/// Lays out a number list, `per_line` a line, optionally by kind under the headings
/// "【豹子】n", "【组三】n" and "【组六】n". In direct form the list is printed as
/// given; in group form its distinct group forms, ascending.
Formatted format_numbers(const NumberList& nums, Form form, long long per_line, bool classify);
/// The same for texts: `mode` "group" is group form, any other value direct form.
/// Entries that are not numbers are left out.
Formatted format_numbers(const std::vector<std::string>& nums, std::string_view mode,
                         long long per_line, bool classify);

}  // namespace engine

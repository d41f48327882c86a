#pragma once

#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

// Options of a statistics block (遗漏统计) turned into a condition: "保留所选" keeps the
// chosen options, "排除所选" leaves them out, on the condition page where the block's
// condition lives. Works on page records, so a page need not be shown to be changed.

/// What the player chose in a statistics table.
struct StatChoice {
  /// The statistics block: an id of HistoryStats' blocks ("dan_bai", "kind", "sum", …).
  std::string block;
  /// The values of the chosen options; repeats count once.
  std::vector<std::string> values;
  /// "保留所选" when true, "排除所选" when false.
  bool keep = true;
  /// The condition pages' records (ShrinkPayload `pages`); a page not given stands at its
  /// defaults, a page given twice is its last record.
  json pages = json::array();
};

/// The change a choice makes: one page gets a new record.
struct ChosenCondition {
  /// The schema id of the page changed.
  std::string page;
  /// The page's new record (PagePayload): the record given, or its defaults, with the one
  /// rule changed.
  json record;
  /// The status line's sentence, e.g. "和值：已排除 13 14（和值设定）".
  std::string said;
};

/// The condition a choice makes. Digits of 百位, 十位 and 个位 go to that place's 定胆 (keep)
/// or 杀码 (exclude), digits of 号码分布 to 胆码 or 杀码; 形态 goes to 组选形态, 组六 standing
/// for 顺子, 半顺 and 杂六; excluding a 定合尾 or 定跨度 option checks it in 杀合尾 or 杀跨度.
/// Throws EngineError, the sentence the player reads, when nothing is chosen or the
/// condition is already so.
ChosenCondition choose_condition(const StatChoice& choice);

}  // namespace engine

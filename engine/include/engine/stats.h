#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/history.h"
#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

// Statistics of a draw history over the condition catalogue: for every option a
// player can check, how often the draws took it and how long it has been missing
// (遗漏). Each item is exactly a condition: the block with only that option set.

/// The figures of one option over T draws.
struct StatItem {
  std::string value;
  std::string label;
  /// How many of the 1000 numbers the option holds.
  int numbers = 0;
  /// Draws that hit.
  long long count = 0;
  /// Draws since the newest hit; T when none hit.
  long long current = 0;
  /// The longest run of misses, the runs before the first hit and up to the newest draw included.
  long long max_miss = 0;
  /// (T − count) / (count + 1), rounded half away from zero to two decimals.
  double average_miss = 0;
  /// current / ((T − count) / (count + 1)), rounded the same way; none when every draw hits.
  std::optional<double> ratio;
  /// Hits in a row ending at the newest draw, and the longest run of hits.
  long long run = 0;
  long long max_run = 0;
  /// "热", "冷" or "温" against the option's share of the numbers; "" when it holds none.
  std::string heat;
};

/// One block of items: the four digit blocks, 形态, the catalogue's metric blocks, then its
/// relation blocks (关系设定).
struct StatBlock {
  std::string id;
  std::string title;
  /// A relation block's draws: those of the T that had its reference (the 试机号, or a draw
  /// given before). Its items' figures run over these alone; their `numbers` is 0 and their
  /// `heat` "", both depending on the reference.
  std::optional<long long> draws;
  std::vector<StatItem> items;
};

/// The statistics of the newest T draws.
struct HistoryStats {
  long long draws = 0;
  std::vector<StatBlock> blocks;
};

/// The statistics of the newest `last` of draws given oldest first (0, or more than
/// there are, means all). Relation blocks take each draw's own reference: its `trial`, and
/// the draw given before it as previous, also when that one lies before the newest `last`.
HistoryStats history_stats(const std::vector<Draw>& draws, long long last = 0);
/// The same for a request {"draws": [{"period", "number"}, …], "last": N}. Throws
/// EngineError with a Chinese reason on a bad request.
HistoryStats history_stats(const json& request);

/// The statistics as JSON, fields as in docs/records.md.
json to_json(const HistoryStats& stats);

}  // namespace engine

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/json.h"
#include "engine/number_list.h"
#include "engine/numbers.h"

namespace engine {

/// The draw check of a base-pool run.
struct BaseVerify {
  std::string number;
  bool kept = false;
};

/// The result of combining base pools.
struct BaseResult {
  long long count = 0;
  long long direct_count = 0;
  std::string text;
  /// The kept direct numbers ascending, in group mode too.
  NumberList numbers;
  std::optional<BaseVerify> verify;
  NumberGroups groups;
};

/// The result of a set operation on two lists.
struct SetsResult {
  long long count = 0;
  std::string text;
  /// Ascending: direct numbers in "direct" mode, group forms in "group" mode.
  NumberList numbers;
  /// "direct" or "group".
  std::string mode;
};

/// The result of merging the results of several plans.
struct MergeResult {
  /// The numbers in at least min and at most max of the results, ascending.
  NumberList numbers;
  /// counts[i], i = 0..n: how many of the 1000 numbers are in exactly i of the n results.
  std::vector<long long> counts;
};

/// Combines base pools (a BasePayload record). Throws EngineError on a bad request.
BaseResult process_base(const json& payload);
/// Runs set algebra on two lists (a SetsPayload record). Throws EngineError on a bad request.
SetsResult process_sets(const json& payload);

/// The numbers in at least `min` and at most `max` of the results (swapped when reversed): each
/// result is a tolerant keep pool, kept with between n - max and n - min misses.
MergeResult merge_results(const std::vector<NumberSet>& results, long long min, long long max);
/// Merges plan results (a MergePayload record). Throws EngineError on a bad request.
MergeResult process_merge(const json& payload);

/// The numbers of a set result as direct numbers: a group result brings every
/// ordering of its group forms, ascending; a direct result is returned as it is.
NumberList direct_numbers(const SetsResult& result);

/// The results as JSON, fields as in docs/records.md; an absent `verify` is left out.
json to_json(const BaseResult& result);
json to_json(const SetsResult& result);
json to_json(const MergeResult& result);

}  // namespace engine

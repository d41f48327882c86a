/*
 * Combines pools of three-digit numbers in three ways: filtering through keep, exclusion and
 * tolerant pools, set algebra on two pools, and merging several results by how many of them hold a
 * number. Each process_ function runs its run_ counterpart inside guarded, which reads the JSON
 * options, works on NumberSet bitsets and turns the final set into a NumberList. Tolerant pools
 * and merging share one idea: a BitCounter counts the misses of each number, and a band of counts
 * picks the numbers to keep. The to_json functions then write out the finished results.
 */
#include "engine/base_sets.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "bit_counter.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/record.h"
#include "engine/text.h"
#include "field_value.h"
#include "guarded.h"
#include "number_entries.h"
#include "number_words.h"

namespace engine {
namespace {

// "direct" counts and prints numbers, "group" counts and prints group forms;
// any other mode counts group forms and prints numbers.
enum class BaseMode { direct, group, other };
// How plain keep pools combine; exclusion and tolerant pools do not depend on it.
enum class Method { intersect, join };
enum class SetOp { intersect, join, sym, a_sub_b, b_sub_a };

/// A whole-number option where absent, 0 and empty values all mean `fallback`.
long long read_option(const json& record, std::string_view key, long long fallback) {
  const json* value = field(record, key);
  if (value == nullptr || is_blank(*value)) return fallback;
  const long long whole = whole_value(*value, key);
  // Only 0 gives way to the fallback; a negative number is returned as it is, and callers have to
  // cope with it.
  return whole == 0 ? fallback : whole;
}

long long read_per_line(const json& record) {
  const long long value = read_option(record, "per_line", 20);
  // Absent or 0 has already become 20, so this catches negative numbers: -5 gives 1 per line.
  return value < 1 ? 1 : value;
}

void require_object(const json& value, const char* what) {
  if (!value.is_object()) throw EngineError(std::string(what) + "必须是一个 JSON 对象。");
}

/// A tolerant pool: a keep pool misses the numbers it lacks, an exclusion pool those it holds.
/// A number is kept when its misses lie in a band.
void add_tolerant(BitCounter& misses, const NumberSet& pool, bool kill) {
  // Take tolerant keep pools A and B and a tolerant exclusion pool K: a number in A and K but not
  // in B has 2 misses, one from B and one from K.
  misses.add(kill ? pool : ~pool);
}

NumberSet pool_numbers(const json& record, std::string_view key, bool as_group) {
  std::string storage;
  return parse_pool(read_text(field(record, key), storage), as_group);
}

BaseResult run_base(const json& payload) {
  require_object(payload, "大底处理的请求");
  const Method method = read_keyword(payload, "method", Method::intersect,
                                     {{"intersect", Method::intersect}}, Method::join);
  long long tol_min = read_option(payload, "tol_min", 0);
  long long tol_max = read_option(payload, "tol_max", 0);
  // Reversed bounds are put in order, since a band whose low end is above its high end holds
  // nothing. The default band of 0 to 0 asks for no misses.
  if (tol_min > tol_max) std::swap(tol_min, tol_max);
  const BaseMode mode =
      read_keyword(payload, "mode", BaseMode::direct,
                   {{"direct", BaseMode::direct}, {"group", BaseMode::group}}, BaseMode::other);
  const long long per_line = read_per_line(payload);
  const bool classify = read_bool(payload, "classify", false);

  // Tells no keep pool from an empty one: without any, exclusions start from all numbers, while an
  // empty keep pool leaves nothing.
  bool any_keep = false;
  NumberSet universe = NumberSet().set();
  NumberSet kept_by_pools;
  NumberSet killed;
  BitCounter misses;
  const json& pools = read_list(payload, "pools");
  for (std::size_t i = 0; i < pools.size(); ++i) {
    const json& pool = pools[i];
    if (!pool.is_object())
      throw EngineError("大底列表的第 " + std::to_string(i + 1) + " 项不是大底记录。");
    // A deselected pool is skipped before its text is parsed, so it has no effect on the result.
    if (!read_bool(pool, "selected", true)) continue;
    const NumberSet numbers = pool_numbers(pool, "text", read_bool(pool, "as_group", false));
    const bool kill = read_bool(pool, "kill", false);
    // Tested before kill, so a tolerant pool only counts misses and neither removes numbers
    // outright nor counts as a keep pool.
    if (read_bool(pool, "soft", false)) {
      add_tolerant(misses, numbers, kill);
    } else if (kill) {
      killed |= numbers;
    } else if (!any_keep) {
      // The first keep pool is taken as it stands; intersecting it with the initially empty set
      // would leave nothing.
      any_keep = true;
      kept_by_pools = numbers;
    } else if (method == Method::intersect) {
      kept_by_pools &= numbers;
    } else {
      kept_by_pools |= numbers;
    }
  }
  if (any_keep) universe = kept_by_pools;
  // Exclusions win over keep pools whatever their order in the list. With no tolerant pool every
  // number has 0 misses, so a band of 1 to 2 keeps none.
  const NumberSet kept = universe & ~killed & misses.in_band(tol_min, tol_max);

  BaseResult result;
  result.numbers = NumberList(kept);
  result.direct_count = static_cast<long long>(result.numbers.size());
  result.count = mode == BaseMode::direct ? result.direct_count : count_of(group_forms(kept));

  const std::string digits = digits_of(read_text(payload, "prize"));
  // Fewer than three digits means no check at all; of a longer string the first three count, so
  // 1234 checks 123. The digits are tested in the given order, in group mode too.
  if (digits.size() >= 3) {
    BaseVerify verify;
    verify.number = digits.substr(0, 3);
    verify.kept = kept.test(static_cast<std::size_t>(number_index(verify.number)));
    result.verify = std::move(verify);
  }

  // The mode in between shows here: for BaseMode::other the count is of group forms but the text
  // lists direct numbers.
  Formatted formatted = format_numbers(
      result.numbers, mode == BaseMode::group ? Form::group : Form::direct, per_line, classify);
  result.text = std::move(formatted.text);
  result.groups = std::move(formatted.groups);
  return result;
}

SetsResult run_sets(const json& payload) {
  require_object(payload, "集合运算的请求");
  const bool a_group = read_bool(payload, "a_group", false);
  const bool b_group = read_bool(payload, "b_group", false);
  const NumberSet a = pool_numbers(payload, "a", a_group);
  const NumberSet b = pool_numbers(payload, "b", b_group);
  const SetOp op = read_keyword(payload, "op", SetOp::intersect,
                                {{"union", SetOp::join},
                                 {"sym", SetOp::sym},
                                 {"a_sub_b", SetOp::a_sub_b},
                                 {"b_sub_a", SetOp::b_sub_a}},
                                SetOp::intersect);
  const long long per_line = read_per_line(payload);
  const bool classify = read_bool(payload, "classify", false);

  NumberSet set;
  switch (op) {
    case SetOp::join:
      set = a | b;
      break;
    case SetOp::sym:
      set = a ^ b;
      break;
    case SetOp::a_sub_b:
      set = a & ~b;
      break;
    case SetOp::b_sub_a:
      set = b & ~a;
      break;
    case SetOp::intersect:
      set = a & b;
      break;
  }
  // Comes before the group conversions below, so these work on the complemented set.
  if (read_bool(payload, "complement_direct", false)) set = ~set;

  // The result starts as a group set only when both operands are; a mixed pair is treated as
  // direct numbers. The flags below can override this.
  bool group_mode = a_group && b_group;
  // At most one conversion applies, in this order of precedence, even when several flags are set.
  if (read_bool(payload, "direct_to_group", false)) {
    set = group_forms(set);
    group_mode = true;
  } else if (read_bool(payload, "group_to_direct", false)) {
    set = with_orderings(set);
    group_mode = false;
  } else if (read_bool(payload, "complement_group", false)) {
    // The set is reduced to group forms first, so a group is left out as soon as one of its
    // orderings is present.
    set = all_group_set() & ~group_forms(set);
    group_mode = true;
  }
  // Set operations can leave numbers that are not group forms, as the direct complement of two
  // group pools does; they are dropped here so that the count is one of groups.
  if (group_mode) set &= all_group_set();

  SetsResult result;
  result.mode = group_mode ? "group" : "direct";
  result.numbers = NumberList(set);
  result.count = static_cast<long long>(result.numbers.size());
  // Group forms are their own group forms: printed as they are, they are printed in group form.
  result.text = format_numbers(result.numbers, Form::direct, per_line, classify).text;
  return result;
}

MergeResult run_merge(const json& payload) {
  require_object(payload, "方案合并的请求");
  const json* list = field(payload, "results");
  // An empty list is refused here, so at least one result reaches merge_results.
  if (list == nullptr || !list->is_array() || list->empty())
    throw EngineError("「results」必须是至少含一个结果的列表。");
  std::vector<NumberSet> results;
  results.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i)
    results.push_back(
        number_entries(&(*list)[i], "「results」的第 " + std::to_string(i + 1) + " 项"));
  const auto n = static_cast<long long>(results.size());
  return merge_results(results, read_whole(payload, "min", n, true),
                       read_whole(payload, "max", n, true));
}

}  // namespace

MergeResult merge_results(const std::vector<NumberSet>& results, long long min, long long max) {
  // Bounds may come in either order; the subtraction below relies on min being the smaller.
  if (min > max) std::swap(min, max);
  const auto n = static_cast<long long>(results.size());
  // Bounds beyond 0..n mean no more than -1 or n + 1 do, and keep n - bound in range.
  min = std::clamp(min, -1LL, n + 1);
  max = std::clamp(max, -1LL, n + 1);
  // Each result is a tolerant keep pool: a number in i of the n results has n - i misses.
  BitCounter misses;
  for (const NumberSet& result : results) add_tolerant(misses, result, false);
  MergeResult out;
  // The bounds change places as hits become misses. With 3 results, min 2 and max 3, the band is 0
  // to 1 misses.
  out.numbers = NumberList(misses.in_band(n - max, n - min));
  out.counts.reserve(results.size() + 1);
  // Entry i is how many numbers lie in exactly i results, from none to all n, whatever min and max
  // are. That makes n + 1 entries.
  for (long long i = 0; i <= n; ++i) out.counts.push_back(count_of(misses.in_band(n - i, n - i)));
  return out;
}

MergeResult process_merge(const json& payload) {
  return guarded("方案合并的请求", [&] { return run_merge(payload); });
}

json to_json(const MergeResult& result) {
  // An object keyed by the number of results as text, so "2" leads to how many numbers lie in
  // exactly two of them.
  json counts = json::object();
  for (std::size_t i = 0; i < result.counts.size(); ++i)
    counts[std::to_string(i)] = result.counts[i];
  json out = json::object();
  out["numbers"] = to_json(result.numbers);
  out["counts"] = std::move(counts);
  return out;
}

BaseResult process_base(const json& payload) {
  return guarded("大底处理的请求", [&] { return run_base(payload); });
}

SetsResult process_sets(const json& payload) {
  return guarded("集合运算的请求", [&] { return run_sets(payload); });
}

NumberList direct_numbers(const SetsResult& result) {
  if (result.mode != "group") return result.numbers;
  // A group result lists one form per group, so its orderings are added back to get the direct
  // numbers; a direct result is returned unchanged.
  return NumberList(with_orderings(result.numbers.to_set()));
}

json to_json(const BaseResult& result) {
  json out = counted_text(result.count, result.direct_count, result.text);
  out["numbers"] = to_json(result.numbers);
  // The key is left out when no prize number was checked, so its absence differs from a number
  // that was not kept.
  if (result.verify)
    out["verify"] = json{{"number", result.verify->number}, {"kept", result.verify->kept}};
  out["groups"] = to_json(result.groups);
  return out;
}

json to_json(const SetsResult& result) {
  json out = json::object();
  out["count"] = result.count;
  out["text"] = result.text;
  out["numbers"] = to_json(result.numbers);
  out["mode"] = result.mode;
  return out;
}

}  // namespace engine

#include "engine/base_sets.h"

#include <array>
#include <string_view>

#include "engine/error.h"
#include "engine/format.h"
#include "engine/record.h"
#include "engine/text.h"

namespace engine {
namespace {

// A JSON value that counts as "not given" for the request options.
bool is_blank(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return true;
    case json::value_t::boolean:
      return !value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value == 0;
    case json::value_t::string:
      return value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
      return value.empty();
    default:
      return false;
  }
}

/// A keyword option: absent, 0 or empty gives `fallback`. A value of another
/// kind than text matches no keyword.
std::string read_choice(const json& record, std::string_view key, const char* fallback) {
  const auto it = record.find(std::string(key));
  if (it == record.end() || is_blank(*it)) return fallback;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return value_text(*it);
  return "\x01";
}

/// A whole-number option where absent, 0 and empty values all mean `fallback`.
long long read_option(const json& record, std::string_view key, long long fallback) {
  const auto it = record.find(std::string(key));
  if (it == record.end() || is_blank(*it)) return fallback;
  const long long value = whole_value(*it, key);
  return value == 0 ? fallback : value;
}

long long read_per_line(const json& record) {
  const long long value = read_option(record, "per_line", 20);
  return value < 1 ? 1 : value;
}

void require_object(const json& value, const char* what) {
  if (!value.is_object()) throw EngineError(std::string(what) + "必须是一个 JSON 对象。");
}

std::vector<std::string> list_of(const NumberSet& set) {
  std::vector<std::string> out;
  out.reserve(set.count());
  for (int i = 0; i < kNumberCount; ++i)
    if (set[static_cast<std::size_t>(i)]) out.push_back(number_text(i));
  return out;
}

// The index of every number's group form, built once.
const std::array<int, kNumberCount>& group_index() {
  static const auto table = [] {
    std::array<int, kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i) out[static_cast<std::size_t>(i)] = number_index(canonical(number_text(i)));
    return out;
  }();
  return table;
}

NumberSet group_forms(const NumberSet& set) {
  const auto& index = group_index();
  NumberSet out;
  for (std::size_t i = 0; i < kNumberCount; ++i)
    if (set[i]) out.set(static_cast<std::size_t>(index[i]));
  return out;
}

NumberSet all_orderings(const NumberSet& set) {
  NumberSet out;
  for (int i = 0; i < kNumberCount; ++i)
    if (set[static_cast<std::size_t>(i)])
      for (const auto& ordering : expand_group(number_text(i)))
        out.set(static_cast<std::size_t>(number_index(ordering)));
  return out;
}

struct Pool {
  NumberSet numbers;
  bool kill = false;
};

}  // namespace

BaseResult process_base(const json& payload) {
  require_object(payload, "大底处理的请求");
  const std::string method = read_choice(payload, "method", "intersect");
  long long tol_min = read_option(payload, "tol_min", 0);
  long long tol_max = read_option(payload, "tol_max", 0);
  if (tol_min > tol_max) std::swap(tol_min, tol_max);
  const std::string mode = read_choice(payload, "mode", "direct");
  const long long per_line = read_per_line(payload);
  const bool classify = read_bool(payload, "classify", false);

  std::vector<NumberSet> hard_keep;
  std::vector<NumberSet> hard_kill;
  std::vector<Pool> tolerant;
  const json& pools = read_list(payload, "pools");
  for (std::size_t i = 0; i < pools.size(); ++i) {
    const json& pool = pools[i];
    if (!pool.is_object())
      throw EngineError("大底列表的第 " + std::to_string(i + 1) + " 项不是大底记录。");
    if (!read_bool(pool, "selected", true)) continue;
    NumberSet numbers = parse_pool(read_text(pool, "text"), read_bool(pool, "as_group", false));
    const bool kill = read_bool(pool, "kill", false);
    if (read_bool(pool, "soft", false)) {
      tolerant.push_back({numbers, kill});
    } else if (kill) {
      hard_kill.push_back(numbers);
    } else {
      hard_keep.push_back(numbers);
    }
  }

  NumberSet universe;
  if (hard_keep.empty()) {
    universe.set();
  } else {
    universe = hard_keep.front();
    for (std::size_t i = 1; i < hard_keep.size(); ++i) {
      if (method == "intersect") {
        universe &= hard_keep[i];
      } else {
        universe |= hard_keep[i];
      }
    }
  }
  for (const auto& kill : hard_kill) universe &= ~kill;

  NumberSet kept;
  for (int n = 0; n < kNumberCount; ++n) {
    const auto bit = static_cast<std::size_t>(n);
    if (!universe[bit]) continue;
    long long misses = 0;
    for (const auto& pool : tolerant)
      if (pool.numbers[bit] == pool.kill) ++misses;
    if (tol_min <= misses && misses <= tol_max) kept.set(bit);
  }

  BaseResult result;
  result.numbers = list_of(kept);
  result.direct_count = static_cast<long long>(result.numbers.size());
  result.count = mode == "direct" ? result.direct_count
                                  : static_cast<long long>(group_forms(kept).count());

  const std::string digits = digits_of(read_text(payload, "prize"));
  if (digits.size() >= 3) {
    BaseVerify verify;
    verify.number = digits.substr(0, 3);
    const int index = number_index(verify.number);
    verify.kept = index >= 0 && kept[static_cast<std::size_t>(index)];
    result.verify = std::move(verify);
  }

  Formatted formatted = format_numbers(result.numbers, mode, per_line, classify);
  result.text = std::move(formatted.text);
  result.groups = std::move(formatted.groups);
  return result;
}

SetsResult process_sets(const json& payload) {
  require_object(payload, "集合运算的请求");
  const bool a_group = read_bool(payload, "a_group", false);
  const bool b_group = read_bool(payload, "b_group", false);
  const NumberSet a = parse_pool(read_text(payload, "a"), a_group);
  const NumberSet b = parse_pool(read_text(payload, "b"), b_group);
  const std::string op = read_choice(payload, "op", "intersect");
  const long long per_line = read_per_line(payload);
  const bool classify = read_bool(payload, "classify", false);

  NumberSet set;
  if (op == "union") {
    set = a | b;
  } else if (op == "sym") {
    set = a ^ b;
  } else if (op == "a_sub_b") {
    set = a & ~b;
  } else if (op == "b_sub_a") {
    set = b & ~a;
  } else {
    set = a & b;
  }
  if (read_bool(payload, "complement_direct", false)) set = ~set;

  bool group_mode = a_group && b_group;
  if (read_bool(payload, "direct_to_group", false)) {
    set = group_forms(set);
    group_mode = true;
  } else if (read_bool(payload, "group_to_direct", false)) {
    set = all_orderings(set);
    group_mode = false;
  } else if (read_bool(payload, "complement_group", false)) {
    set = all_group_set() & ~group_forms(set);
    group_mode = true;
  }
  if (group_mode) set &= all_group_set();

  SetsResult result;
  result.mode = group_mode ? "group" : "direct";
  result.numbers = list_of(set);
  result.count = static_cast<long long>(result.numbers.size());
  result.text = format_numbers(result.numbers, result.mode, per_line, classify).text;
  return result;
}

json to_json(const BaseResult& result) {
  json out = json::object();
  out["count"] = result.count;
  out["direct_count"] = result.direct_count;
  out["text"] = result.text;
  out["numbers"] = result.numbers;
  if (result.verify) out["verify"] = json{{"number", result.verify->number}, {"kept", result.verify->kept}};
  out["groups"] = to_json(result.groups);
  return out;
}

json to_json(const SetsResult& result) {
  json out = json::object();
  out["count"] = result.count;
  out["text"] = result.text;
  out["numbers"] = result.numbers;
  out["mode"] = result.mode;
  return out;
}

}  // namespace engine

#include "engine/evaluate.h"

#include <array>
#include <bit>
#include <exception>
#include <new>

#include "engine/error.h"
#include "engine/format.h"
#include "engine/record.h"
#include "engine/rules.h"
#include "engine/text.h"

namespace engine {
namespace {

struct ActivePage {
  std::vector<CompiledRule> rules;
  long long tol_min = 0;
  long long tol_max = 0;
  bool join_global = true;
};

void order_band(long long& low, long long& high) {
  if (low > high) std::swap(low, high);
}

// Calls `f` with the index of every number in the set, ascending.
template <class F>
void for_each_member(const NumberSet& set, F f) {
  const NumberWords words = words_of(set);
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      f(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

bool within(long long value, long long low, long long high) { return low <= value && value <= high; }

ShrinkResult run(const json& payload) {
  if (!payload.is_object()) throw EngineError("缩水请求不是一个 JSON 对象。");

  const bool group_mode = read_text(payload, "mode") == "group";
  long long per_line = read_whole(payload, "per_line", 20, true);
  if (per_line == 0) per_line = 20;
  if (per_line < 1) per_line = 1;
  const bool classify = read_bool(payload, "classify", false);
  long long global_min = read_whole(payload, "global_min", 0, true);
  long long global_max = read_whole(payload, "global_max", 0, false);
  order_band(global_min, global_max);

  std::vector<ActivePage> pages;
  const json& page_list = read_list(payload, "pages");
  for (std::size_t i = 0; i < page_list.size(); ++i) {
    const json& page = page_list[i];
    if (!page.is_object())
      throw EngineError("「pages」的第 " + std::to_string(i + 1) + " 项不是一个 JSON 对象。");
    if (!read_bool(page, "enabled", true)) continue;
    ActivePage active;
    const json& rules = read_list(page, "rules");
    active.rules.reserve(rules.size());
    for (const json& rule : rules)
      if (auto compiled = compile_rule(rule)) active.rules.push_back(std::move(*compiled));
    if (active.rules.empty()) continue;
    active.tol_min = read_whole(page, "tol_min", 0, true);
    active.tol_max = read_whole(page, "tol_max", 0, false);
    order_band(active.tol_min, active.tol_max);
    active.join_global = read_bool(page, "join_global", true);
    pages.push_back(std::move(active));
  }

  const json& mask_list = read_list(payload, "mask");
  const bool masked = !mask_list.empty();
  NumberSet mask;
  for (const json& entry : mask_list) {
    if (!entry.is_string()) continue;
    const std::string& text = entry.get_ref<const std::string&>();
    if (text.size() != 3) continue;
    const unsigned a = static_cast<unsigned char>(text[0]) - '0', b = static_cast<unsigned char>(text[1]) - '0',
                   c = static_cast<unsigned char>(text[2]) - '0';
    if (a < 10 && b < 10 && c < 10) mask.set(a * 100 + b * 10 + c);
  }

  NumberSet survivors = masked ? mask : NumberSet().set();
  BitCounter global_count;
  for (const ActivePage& page : pages) {
    NumberSet hard = NumberSet().set();
    BitCounter page_count;
    for (const CompiledRule& rule : page.rules) {
      if (!rule.soft) {
        hard &= rule.pass;
        continue;
      }
      page_count.add(~rule.pass);
    }
    survivors &= hard & page_count.in_band(page.tol_min, page.tol_max);
    if (page.join_global) global_count.add(page_count);
  }
  survivors &= global_count.in_band(global_min, global_max);

  ShrinkResult result;
  if (read_bool(payload, "show_notes", false)) {
    for (const ActivePage& page : pages)
      for (const CompiledRule& rule : page.rules)
        result.notes.push_back({rule.title, rule.soft, static_cast<int>(rule.pass.count())});
  }

  const std::string prize = digits_of(read_text(payload, "prize"));
  if (prize.size() >= 3) {
    DrawCheck check;
    check.number = prize.substr(0, 3);
    const auto bit = static_cast<std::size_t>(number_index(check.number));
    bool accepted = true;
    if (masked && !mask.test(bit)) {
      accepted = false;
      check.failed.emplace_back("不在大底结果中");
    }
    long long global_err = 0;
    for (const ActivePage& page : pages) {
      bool hard_failed = false;
      long long soft_failures = 0;
      for (const CompiledRule& rule : page.rules) {
        if (rule.pass.test(bit)) continue;
        check.failed.push_back(rule.soft ? rule.title + "（容错）" : rule.title);
        if (rule.soft)
          ++soft_failures;
        else
          hard_failed = true;
      }
      if (hard_failed || !within(soft_failures, page.tol_min, page.tol_max))
        accepted = false;
      else if (page.join_global)
        global_err += soft_failures;
    }
    if (accepted && !within(global_err, global_min, global_max)) {
      accepted = false;
      check.failed.push_back("总容错 " + std::to_string(global_err) + " 不在 " +
                             std::to_string(global_min) + "-" + std::to_string(global_max));
    }
    check.kept = accepted && survivors.test(bit);
    result.verify = std::move(check);
  }

  const auto& texts = all_numbers();
  const std::size_t direct_count = survivors.count();
  if (group_mode) {
    NumberSet groups;
    for_each_member(survivors, [&](std::size_t i) { groups.set(static_cast<std::size_t>(group_index(static_cast<int>(i)))); });
    survivors = groups;
  }
  result.numbers.reserve(survivors.count());
  for_each_member(survivors, [&](std::size_t i) { result.numbers.push_back(texts[i]); });
  // Group forms are their own group forms, so formatting them in group mode keeps them.
  Formatted formatted = format_numbers(result.numbers, group_mode ? "group" : "direct", per_line, classify);
  result.direct_count = static_cast<long long>(direct_count);
  result.count = static_cast<long long>(result.numbers.size());
  result.text = std::move(formatted.text);
  result.groups = std::move(formatted.groups);
  return result;
}

}  // namespace

ShrinkResult evaluate(const json& payload) {
  try {
    return run(payload);
  } catch (const EngineError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EngineError("缩水请求太大，内存不足。");
  } catch (const std::exception& e) {
    throw EngineError(std::string("缩水请求无法处理：") + e.what());
  }
}

json to_json(const ShrinkResult& result) {
  json out = json::object();
  out["count"] = result.count;
  out["direct_count"] = result.direct_count;
  out["text"] = result.text;
  out["groups"] = to_json(result.groups);
  json notes = json::array();
  for (const Note& note : result.notes)
    notes.push_back(json{{"title", note.title}, {"soft", note.soft}, {"count", note.count}});
  out["notes"] = std::move(notes);
  if (result.verify) {
    out["verify"] = json{{"number", result.verify->number},
                         {"kept", result.verify->kept},
                         {"failed", result.verify->failed}};
  }
  out["numbers"] = result.numbers;
  return out;
}

}  // namespace engine

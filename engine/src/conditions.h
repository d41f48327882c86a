#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/numbers.h"
#include "engine/rules.h"

namespace engine {

// The conditions of a shrink request, compiled and applied once: what
// evaluate and backtest share.

/// An enabled page with at least one compiled rule.
struct ActivePage {
  std::string title;
  /// Its compiled rules: `count` of Conditions::rules from `first` on.
  std::size_t first = 0;
  std::size_t count = 0;
  long long tol_min = 0;
  long long tol_max = 0;
  bool join_global = true;
};

struct Conditions {
  bool group_mode = false;
  long long per_line = 20;
  bool classify = false;
  bool show_notes = false;
  long long global_min = 0;
  long long global_max = 0;
  /// The compiled rules of the pages, page after page: one allocation for them all.
  std::vector<CompiledRule> rules;
  std::vector<ActivePage> pages;
  bool masked = false;
  NumberSet mask;
  /// The numbers that pass the mask, every page and the global band. Without a reference
  /// (the back-test) empty until set_reference.
  NumberSet survivors;
  /// Some relation rule needs the 试机号, the draw before.
  bool needs_trial = false;
  bool needs_previous = false;

  /// The compiled rules of one of the pages.
  std::span<const CompiledRule> rules_of(const ActivePage& page) const {
    return std::span(rules).subspan(page.first, page.count);
  }
};

/// Reads a ShrinkPayload record, compiles its pages and filters the 1000 numbers, relation
/// rules against `reference`. A relation rule whose reference is missing fails the request
/// naming its block, or with MissingReference::pass_over is left out. Without a reference
/// (the back-test, where each draw has its own) relation rules keep empty sets and nothing
/// is filtered: set_reference does that.
Conditions read_conditions(const json& payload, const Reference* reference,
                           MissingReference missing = MissingReference::fail);

/// The reference of a ShrinkPayload: `reference.trial` and `reference.previous` read as
/// `prize` is, the first three digits when the text holds three.
Reference read_reference(const json& payload);

/// Tests the relation rules against `reference` and filters the 1000 numbers again.
void set_reference(Conditions& c, const Reference& reference);

/// Whether the number with index `number` passes rule `rule` against `reference`.
inline bool passes(const CompiledRule& rule, int number, const Reference& reference) {
  if (!rule.relation) return rule.pass.test(static_cast<std::size_t>(number));
  const int b = reference.of(rule.relation->ref);
  return b >= 0 && rule.relation->accepts(number, b);
}

/// How the draw check names a rule that a number fails.
std::string failure_word(const CompiledRule& rule);

/// The draw check of the number with index `number` (0..999), naming the k-th
/// rule (counted over all pages) that it fails by `word(k, rule)`; `pass(rule)` says
/// whether the number passes a rule. `kept` is whether the number passes the whole
/// set: the mask, every page and the global band.
template <class Word, class Pass>
DrawCheck check_draw(const Conditions& c, int number, Word word, Pass pass) {
  const auto within = [](long long value, long long low, long long high) {
    return low <= value && value <= high;
  };
  DrawCheck check;
  check.number = number_text(number);
  const auto bit = static_cast<std::size_t>(number);
  bool accepted = true;
  if (c.masked && !c.mask.test(bit)) {
    accepted = false;
    check.failed.emplace_back("不在大底结果中");
  }
  check.failed.reserve(c.rules.size() + 2);
  long long global_err = 0;
  std::size_t k = 0;
  for (const ActivePage& page : c.pages) {
    bool hard_failed = false;
    long long soft_failures = 0;
    for (const CompiledRule& rule : c.rules_of(page)) {
      if (!pass(rule)) {
        check.failed.push_back(word(k, rule));
        if (rule.soft)
          ++soft_failures;
        else
          hard_failed = true;
      }
      ++k;
    }
    if (hard_failed || !within(soft_failures, page.tol_min, page.tol_max))
      accepted = false;
    else if (page.join_global)
      global_err += soft_failures;
  }
  if (accepted && !within(global_err, c.global_min, c.global_max)) {
    accepted = false;
    check.failed.push_back("总容错 " + std::to_string(global_err) + " 不在 " +
                           std::to_string(c.global_min) + "-" + std::to_string(c.global_max));
  }
  check.kept = accepted;
  return check;
}

/// Whether the number passes the whole set (the mask, every page and the global band), as
/// check_draw says, without naming the failures.
template <class Pass>
bool accepts(const Conditions& c, int number, Pass pass) {
  if (c.masked && !c.mask.test(static_cast<std::size_t>(number))) return false;
  long long global_err = 0;
  for (const ActivePage& page : c.pages) {
    long long soft_failures = 0;
    for (const CompiledRule& rule : c.rules_of(page)) {
      if (pass(rule)) continue;
      if (!rule.soft) return false;
      ++soft_failures;
    }
    if (soft_failures < page.tol_min || soft_failures > page.tol_max) return false;
    if (page.join_global) global_err += soft_failures;
  }
  return c.global_min <= global_err && global_err <= c.global_max;
}

/// The same against the rules' pass sets.
template <class Word>
DrawCheck check_draw(const Conditions& c, int number, Word word) {
  const auto bit = static_cast<std::size_t>(number);
  return check_draw(c, number, word, [&](const CompiledRule& rule) { return rule.pass.test(bit); });
}

}  // namespace engine

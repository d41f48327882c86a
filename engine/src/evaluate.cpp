/*
 * Runs a shrink request: reads the JSON into Conditions, filters the 1000 numbers and lays the
 * survivors out as text and groups. Each compiled rule holds the set of numbers that pass it, so
 * filtering works on whole sets instead of number by number. Relation rules get their set only
 * once a reference is known, which is why read_conditions ends by calling set_reference, and why a
 * caller that passes no reference must call it before using the survivors. The draw check goes
 * through the same rule sets and bands and explains the outcome for one number.
 */
#include "engine/evaluate.h"

#include <utility>

#include "bit_counter.h"
#include "conditions.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/record.h"
#include "engine/text.h"
#include "field_value.h"
#include "guarded.h"
#include "number_words.h"

namespace engine {
namespace {

// A band given the wrong way round is turned, so 3..1 is read as 1..3 and the later tests can rely
// on low <= high.
void order_band(long long& low, long long& high) {
  if (low > high) std::swap(low, high);
}

enum class Mode { direct, group };

}  // namespace

Reference read_reference(const json& payload) {
  Reference out;
  const json* reference = field(payload, "reference");
  if (reference == nullptr || !reference->is_object()) return out;
  const auto number = [&](std::string_view key) {
    const std::string digits = digits_of(read_text(*reference, key));
    // Fewer than three digits give -1, the value by which the users of a Reference recognize a
    // missing number.
    return digits.size() >= 3 ? number_index(std::string_view(digits).substr(0, 3)) : -1;
  };
  out.trial = number("trial");
  out.previous = number("previous");
  return out;
}

namespace {

// The numbers that pass the mask, every page and the global band.
NumberSet filter(const Conditions& c) {
  // Without a mask the filter starts from every number, and each page can only take numbers away.
  NumberSet survivors = c.masked ? c.mask : every_number();
  BitCounter global_count;
  for (const ActivePage& page : c.pages) {
    // A hard rule removes its misses at once, while soft misses are counted per number and judged
    // against the page's tolerance after its last rule. A page of hard rules alone counts 0 for
    // every number, so its band must contain 0 for anything to survive.
    NumberSet hard = every_number();
    BitCounter page_count;
    // Soft failures are counted two rules at a time, which ripples through the planes once.
    const CompiledRule* held = nullptr;
    for (const CompiledRule& rule : c.rules_of(page)) {
      if (!rule.soft) {
        hard &= rule.pass;
      } else if (held == nullptr) {
        held = &rule;
      } else {
        page_count.add_missing(held->pass, rule.pass);
        held = nullptr;
      }
    }
    // An odd number of soft rules leaves one waiting: of three, the first two are counted as a
    // pair and the third here. Skipping it would lose its misses.
    if (held != nullptr) page_count.add_missing(held->pass);
    survivors &= hard & page_count.in_band(page.tol_min, page.tol_max);
    // The counts of numbers this page rejected go in as well. That changes nothing, as those
    // numbers have already left `survivors`.
    if (page.join_global) global_count.add(page_count);
  }
  // If no page joined the global count, every number stands at 0 here, and the global band must
  // include 0 to keep any.
  return survivors & global_count.in_band(c.global_min, c.global_max);
}

}  // namespace

void set_reference(Conditions& c, const Reference& reference) {
  for (CompiledRule& rule : c.rules) {
    if (!rule.relation) continue;
    const int b = reference.of(rule.relation->ref);
    // The set is replaced rather than narrowed, so the function can be called again for each draw.
    // With the reference missing the set is empty and every number fails the rule: a hard one then
    // empties its page, a soft one adds a miss to each number.
    rule.pass = b >= 0 ? relation_pass(*rule.relation, b) : NumberSet();
  }
  // Must follow the loop, since the filter reads the sets just replaced.
  c.survivors = filter(c);
}

Conditions read_conditions(const json& payload, const Reference* reference,
                           MissingReference missing) {
  if (!payload.is_object()) throw EngineError("缩水请求不是一个 JSON 对象。");

  // The names index the array from fields_of, so their order must match the keys below. A new
  // field needs a name, a key and a larger array size together.
  enum { kMode, kPerLine, kClassify, kShowNotes, kGlobalMin, kGlobalMax, kPages, kMask };
  const auto f = fields_of<8>(payload, {"mode", "per_line", "classify", "show_notes", "global_min",
                                        "global_max", "pages", "mask"});
  Conditions c;
  c.group_mode =
      read_keyword(f[kMode], Mode::direct, {{"group", Mode::group}}, Mode::direct) == Mode::group;
  c.per_line = read_whole(f[kPerLine], "per_line", 20, true);
  // 0 means the default of 20, while a negative width becomes 1.
  if (c.per_line == 0) c.per_line = 20;
  if (c.per_line < 1) c.per_line = 1;
  c.classify = read_bool(f[kClassify], false);
  c.show_notes = read_bool(f[kShowNotes], false);
  c.global_min = read_whole(f[kGlobalMin], "global_min", 0, true);
  c.global_max = read_whole(f[kGlobalMax], "global_max", 0, false);
  order_band(c.global_min, c.global_max);

  const auto& page_list = read_list(f[kPages]).get_ref<const json::array_t&>();
  c.pages.reserve(page_list.size());
  // Room for every rule listed, so that the rules of all pages take one allocation.
  std::size_t listed = 0;
  for (const json& page : page_list)
    if (page.is_object()) listed += read_list(field(page, "rules")).size();
  c.rules.reserve(listed);
  for (std::size_t i = 0; i < page_list.size(); ++i) {
    const json& page = page_list[i];
    if (!page.is_object())
      throw EngineError("「pages」的第 " + std::to_string(i + 1) + " 项不是一个 JSON 对象。");
    enum { kEnabled, kRules, kTolMin, kTolMax, kJoinGlobal, kTitle };
    const auto p =
        fields_of<6>(page, {"enabled", "rules", "tol_min", "tol_max", "join_global", "title"});
    // A disabled page is left before its rules are compiled, so nothing in them can fail the
    // request.
    if (!read_bool(p[kEnabled], true)) continue;
    ActivePage active;
    active.first = c.rules.size();
    std::string storage;
    const std::string_view page_title = read_text(p[kTitle], storage);
    for (const json& rule : read_list(p[kRules]).get_ref<const json::array_t&>()) {
      // Compiled in place: moving a rule moves its texts and its 128-byte set.
      CompiledRule& compiled = c.rules.emplace_back();
      if (!compile_rule(rule, compiled)) {
        // The slot was added before compiling, so a rule that yields nothing must give it back.
        // Otherwise an unfilled rule would be counted in the page's range.
        c.rules.pop_back();
        continue;
      }
      if (!compiled.relation) continue;
      const RelationRef ref = compiled.relation->ref;
      // This test is skipped without a reference, as in the back-test, where the rule stays and is
      // only noted as needing one. A rule passed over here is not noted.
      if (reference != nullptr && reference->of(ref) < 0) {
        if (missing == MissingReference::pass_over) {
          c.rules.pop_back();
          continue;
        }
        throw EngineError("「" + std::string(page_title.empty() ? "关系设定" : page_title) +
                          "」的「" + compiled.title + "」要用" +
                          (ref == RelationRef::trial ? "本期试机号" : "上期开奖号") +
                          "，现在没有。");
      }
      (ref == RelationRef::trial ? c.needs_trial : c.needs_previous) = true;
    }
    active.count = c.rules.size() - active.first;
    // Such a page left no rules behind, so the ranges of later pages stay right. Its tolerances
    // are not read, and it takes no part in the filter or the global count.
    if (active.count == 0) continue;
    active.tol_min = read_whole(p[kTolMin], "tol_min", 0, true);
    active.tol_max = read_whole(p[kTolMax], "tol_max", 0, false);
    order_band(active.tol_min, active.tol_max);
    active.join_global = read_bool(p[kJoinGlobal], true);
    active.title = page_title;
    c.pages.push_back(std::move(active));
  }

  const auto& mask_list = read_list(f[kMask]).get_ref<const json::array_t&>();
  // Decided by the length of the list, not by its readable entries: a list holding only unreadable
  // ones still masks, and nothing survives.
  c.masked = !mask_list.empty();
  NumberWords mask{};
  // Entries mostly come in order: a word's bits are gathered in a register, so that setting
  // one bit does not wait for the store of the one before.
  std::size_t word = 0;
  std::uint64_t bits = 0;
  for (const json& entry : mask_list) {
    if (!entry.is_string()) continue;
    const int index = number_index(entry.get_ref<const std::string&>());
    if (index < 0) continue;
    if (const auto at = static_cast<std::size_t>(index) / 64; at != word) {
      // Merged with |= because entries may return to an earlier word, whose bits must be kept.
      // Index 130, for example, is bit 2 of word 2.
      mask[word] |= bits;
      word = at;
      bits = 0;
    }
    bits |= std::uint64_t{1} << (index % 64);
  }
  // The loop stores a word only on moving to another, so the last one gathered is still in the
  // register.
  mask[word] |= bits;
  c.mask = set_of(mask);

  if (reference != nullptr) set_reference(c, *reference);
  return c;
}

// The suffix marks a soft rule, whose failure alone need not exclude the number.
std::string failure_word(const CompiledRule& rule) {
  return rule.soft ? rule.title + "（容错）" : rule.title;
}

ShrinkResult evaluate(const json& payload, MissingReference missing) {
  return guarded("缩水请求", [&] {
    const Reference reference = read_reference(payload);
    Conditions c = read_conditions(payload, &reference, missing);
    ShrinkResult result;
    // With fewer than three digits there is no draw to check, and `verify` stays unset.
    const std::string prize = digits_of(read_text(payload, "prize"));
    if (prize.size() >= 3)
      result.verify =
          check_draw(c, number_index(prize.substr(0, 3)),
                     [](std::size_t, const CompiledRule& rule) { return failure_word(rule); });
    if (c.show_notes) {
      result.notes.reserve(c.rules.size());
      // The titles are not needed after the draw check.
      // Made in place: a note moved into the list would copy its short title twice.
      for (CompiledRule& rule : c.rules) {
        Note& note = result.notes.emplace_back();
        note.title = std::move(rule.title);
        note.soft = rule.soft;
        note.count = count_of(rule.pass);
      }
    }

    // Counted before reduction to group forms, so in group mode it can exceed `count`, which is
    // the number of forms listed.
    result.direct_count = count_of(c.survivors);
    result.numbers = NumberList(c.group_mode ? group_forms(c.survivors) : c.survivors);
    result.count = static_cast<long long>(result.numbers.size());
    // Group forms are their own group forms: printed as they are, they are printed in group form.
    Formatted formatted = format_numbers(result.numbers, Form::direct, c.per_line, c.classify);
    result.text = std::move(formatted.text);
    result.groups = std::move(formatted.groups);
    return result;
  });
}

json to_json(const ShrinkResult& result) {
  json out = counted_text(result.count, result.direct_count, result.text);
  out["groups"] = to_json(result.groups);
  json notes = json::array();
  for (const Note& note : result.notes)
    notes.push_back(json{{"title", note.title}, {"soft", note.soft}, {"count", note.count}});
  out["notes"] = std::move(notes);
  // The key is left out entirely when no draw was checked, so readers must test for it.
  if (result.verify) {
    out["verify"] = json{{"number", result.verify->number},
                         {"kept", result.verify->kept},
                         {"failed", result.verify->failed}};
  }
  out["numbers"] = to_json(result.numbers);
  return out;
}

}  // namespace engine

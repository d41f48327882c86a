/*
 * Turns rows picked in a statistics table into a changed condition record. choose_condition checks
 * the picks, finds the matching block in the catalogue, loads that page's record or its defaults
 * into PageRules, and edits a single rule there. Digits go into text conditions through
 * add_digits, and ticks go through set_checks; both report whether anything changed and whether
 * the condition now keeps nothing. The caller's pages are only read: the result is a full new page
 * record with a message describing the change.
 */
#include "engine/stat_choice.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/error.h"
#include "engine/history.h"
#include "engine/record.h"
#include "engine/rules.h"
#include "engine/schema.h"
#include "engine/stats.h"
#include "engine/text.h"

namespace engine {
namespace {

// Both pointers lead into the static catalogue of schema(), so they need no ownership. locate
// either fills both or throws.
struct Target {
  const SchemaPage* page = nullptr;
  const SchemaBlock* block = nullptr;
};

Target locate(const std::string& id) {
  for (const SchemaPage& page : schema().pages)
    for (const SchemaBlock& block : page.blocks)
      if (block.id == id) return {&page, &block};
  throw EngineError("条件目录里没有「" + id + "」。");
}

// Computed once from an empty draw list, since only titles, values and labels are needed here. The
// returned reference points into the static and stays valid after the call.
const StatBlock& stat_block(const std::string& id) {
  // The blocks and options without figures.
  static const HistoryStats layout = history_stats(std::vector<Draw>());
  for (const StatBlock& block : layout.blocks)
    if (block.id == id) return block;
  throw EngineError("遗漏统计里没有「" + id + "」这一项。");
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : " ") + text;
  return out;
}

bool is_one_of(const std::string& value, const std::vector<std::string>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// A rule record at its defaults, as the page's editor writes it untouched.
json default_rule(const SchemaBlock& block) {
  // The catalogue's template is copied first so that its type and metric survive, then the
  // record's own fields are laid over it.
  json rule = block.rule && block.rule->is_object() ? *block.rule : json::object();
  rule["id"] = block.id;
  rule["title"] = block.title;
  rule["active"] = false;
  rule["soft"] = false;
  if (block.kind == "checks") {
    json values = json::array();
    // Ticks are written out even though the rule is inactive, so a block that starts full lists
    // all its options. An unset default also differs from "none" and counts as full.
    if (block.default_ != "none")
      for (const SchemaOption& option : block.options.value_or(std::vector<SchemaOption>{}))
        values.push_back(option.value);
    rule["values"] = std::move(values);
  } else {
    rule["text"] = "";
  }
  return rule;
}

json default_page(const SchemaPage& page) {
  json rules = json::array();
  // Other kinds of block get no record here; only boxes and text have a default form.
  for (const SchemaBlock& block : page.blocks)
    if (block.kind == "checks" || block.kind == "text") rules.push_back(default_rule(block));
  return json{
      {"id", page.id}, {"title", page.title}, {"enabled", true},          {"join_global", true},
      {"tol_min", 0},  {"tol_max", 0},        {"rules", std::move(rules)}};
}

// The page's record as given (the last one with its id), else its defaults.
json page_record(const json& pages, const SchemaPage& page) {
  // The loop runs on after a match, which is what makes the last record with the id win. The
  // string test must come before get_ref, which throws on any other type.
  const json* found = nullptr;
  if (pages.is_array()) {
    for (const json& record : pages) {
      const json* id = field(record, "id");
      if (id != nullptr && id->is_string() && id->get_ref<const std::string&>() == page.id)
        found = &record;
    }
  }
  return found != nullptr ? *found : default_page(page);
}

// The page record's rules with one block's rule to change.
class PageRules {
 public:
  // Takes its own copy of the page but only refers to the block, which therefore has to outlive
  // this object; blocks from schema() do. The first rule with the block's id is the one edited,
  // and if there is none the default rule stands in.
  PageRules(json page, const SchemaBlock& block) : page_(std::move(page)), block_(block) {
    if (const json* rules = field(page_, "rules"); rules != nullptr && rules->is_array())
      rules_ = *rules;
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      if (const json* id = field(rules_[i], "id"); id != nullptr && value_text(*id) == block.id) {
        at_ = i;
        break;
      }
    }
    rule_ = at_ ? rules_[*at_] : default_rule(block);
    if (!rule_.is_object()) rule_ = default_rule(block);
  }

  // The boxes checked as the window shows the rule: its values when it is active, else
  // the block's default.
  std::set<std::string> checked() const {
    std::set<std::string> out;
    const bool active = read_bool(rule_, "active", false);
    for (const SchemaOption& option : options()) {
      if (!active && block_.default_ != "none") out.insert(option.value);
    }
    // Values are taken as recorded, even ones no option has. set_checks walks the options only, so
    // such strays drop out when it next writes the rule.
    if (active)
      for (const json& value : read_list(rule_, "values")) out.insert(value_text(value));
    return out;
  }

  // Throws if the block has no options, so the box methods are only for blocks of kind "checks".
  const std::vector<SchemaOption>& options() const { return block_.options.value(); }

  void set_checked(const std::vector<std::string>& values) {
    json list = json::array();
    for (const std::string& value : values) list.push_back(value);
    // The rule is active only when it restricts something. With ten boxes that start ticked, ten
    // ticks leave it inactive, while nine or even zero make it active; where boxes start clear,
    // any tick makes it active.
    const bool starts_all = block_.default_ != "none";
    rule_["active"] = starts_all ? values.size() < options().size() : !values.empty();
    rule_["values"] = std::move(list);
  }

  std::string text() const { return read_text(rule_, "text"); }

  void set_text(const std::string& text) {
    rule_["active"] = !text.empty();
    rule_["text"] = text;
  }

  // Whether the block's rule with `settings` keeps no number at all.
  bool keeps_nothing(const json& settings) const {
    // Starts from the catalogue's template, not the stored rule, so the answer depends only on
    // `settings`.
    json rule = block_.rule.value_or(json::object());
    for (const auto& [key, value] : settings.items()) rule[key] = value;
    const std::optional<CompiledRule> compiled = compile_rule(rule);
    // No compiled rule means there is nothing to judge, which is not the same as a condition that
    // rejects everything.
    if (!compiled) return false;
    // A relation rule keeps numbers against some reference as long as it accepts a value.
    if (compiled->relation) return compiled->relation->values == 0;
    return compiled->pass.none();
  }

  // Puts the edited rule back in its old place, so the order of the rules is kept, or appends it
  // when the record had none for this block. The stored page and rules stay as they were.
  json page() const {
    json rules = rules_;
    if (at_) {
      rules[*at_] = rule_;
    } else {
      rules.push_back(rule_);
    }
    json out = page_;
    out["rules"] = std::move(rules);
    return out;
  }

 private:
  json page_;
  const SchemaBlock& block_;
  json rules_ = json::array();
  // Position of the edited rule in rules_; empty when the record held none, which tells page() to
  // append.
  std::optional<std::size_t> at_;
  json rule_;
};

// What a change did: anything at all, and whether the condition now keeps nothing.
struct Change {
  bool changed = false;
  bool empty = false;
};

// Adds digits to a text condition (定胆, 杀码, 胆码), each digit once.
Change add_digits(PageRules& rules, const std::vector<std::string>& digits) {
  const std::string before = rules.text();
  const DigitSet present = digit_set(before);
  std::string added;
  for (const std::string& value : digits) {
    const DigitSet digit = digit_set(value);
    // Skips a value without a digit, one already in the text, and one repeated among the picks.
    // With "13" in place, picking 3 and 5 adds only "5" and gives "135".
    if (digit.none() || (present & digit).any() || added.find(value) != std::string::npos) continue;
    added += value;
  }
  // An empty Change tells the caller that nothing happened, and the rule is left untouched.
  if (added.empty()) return {};
  rules.set_text(before + added);
  return {true, rules.keeps_nothing({{"text", before + added}})};
}

// Sets the boxes of a checks condition; `want` says, per option value, whether it ends
// checked (options it does not name stay as they are).
template <class Want>
Change set_checks(PageRules& rules, const SchemaBlock& block, Want want) {
  const std::set<std::string> now = rules.checked();
  std::vector<std::string> checked;
  bool changed = false;
  for (const SchemaOption& option : rules.options()) {
    const bool was = now.count(option.value) > 0;
    // An empty answer from `want` falls back to the present state, which is how options outside
    // the picks keep their ticks.
    const bool ends = want(option.value).value_or(was);
    changed = changed || ends != was;
    if (ends) checked.push_back(option.value);
  }
  if (!changed) return {};
  rules.set_checked(checked);
  json values = json::array();
  for (const std::string& value : checked) values.push_back(value);
  // No ticks at all means "keeps nothing" only for a block that starts full. For one that starts
  // clear it switches the condition off, so the test is skipped.
  const bool counts = !checked.empty() || block.default_ == "all";
  return {true, counts && rules.keeps_nothing({{"values", values}})};
}

}  // namespace

// Every pick must exist in the statistics block, and an unknown one throws before any record is
// opened. Keeping and excluding may lead to different blocks, so the block finally edited need not
// be the one picked from.
ChosenCondition choose_condition(const StatChoice& choice) {
  if (choice.values.empty()) throw EngineError("请先在表里选中一行或几行。");
  const StatBlock& stat = stat_block(choice.block);
  std::vector<std::string> values;
  std::vector<std::string> labels;
  // Walks the table instead of the picks, so values and labels come out in table order and without
  // repeats, however they were selected.
  for (const StatItem& item : stat.items) {
    if (!is_one_of(item.value, choice.values)) continue;
    values.push_back(item.value);
    labels.push_back(item.label);
  }
  for (const std::string& value : choice.values) {
    if (!is_one_of(value, values))
      throw EngineError("「" + stat.title + "」里没有选项“" + value + "”。");
  }
  const bool keep = choice.keep;

  Target target;
  Change change;
  std::string extra;
  // Optional because no block is known yet, and because the reference member rules out assignment:
  // `open` has to construct a new object in place each time.
  std::optional<PageRules> rules;
  const auto open = [&](const std::string& id) {
    target = locate(id);
    rules.emplace(page_record(choice.pages, *target.page), *target.block);
  };
  // Keeping a digit writes it into the first block of the pair, excluding it into the second:
  // excluding 4 from dan_bai adds 4 to kill_bai.
  static const std::pair<const char*, const char*> kPlaces[] = {
      {"dan_bai", "kill_bai"}, {"dan_shi", "kill_shi"}, {"dan_ge", "kill_ge"}, {"dan", "shama"}};
  const auto* place = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                   [&](const auto& p) { return choice.block == p.first; });
  if (place != std::end(kPlaces)) {
    open(keep ? place->first : place->second);
    change = add_digits(*rules, values);
  } else {
    if (choice.block == "kind") {
      // 组选形态 tells the kinds of 组六 apart: 组六 is all three of them.
      std::vector<std::string> shapes;
      for (const std::string& value : values) {
        if (value == "zu6") {
          shapes.insert(shapes.end(), {"shun", "ban", "za"});
        } else {
          shapes.push_back(value);
        }
      }
      // Only the values are replaced. The labels still hold the picked rows' names, so the message
      // speaks of 组六 and not of its three parts.
      values = shapes;
      open("shape6");
    } else {
      open(choice.block);
    }
    // Picks act differently by default. Where all boxes start ticked, keeping leaves just the
    // picks ticked; where none do, keeping adds them to the ticks already there.
    const bool starts_all = target.block->default_ == "all";
    const auto chosen_only = [&](const std::string& v) {
      return std::optional(is_one_of(v, values));
    };
    const auto chosen_on = [&](const std::string& v) {
      return is_one_of(v, values) ? std::optional(true) : std::nullopt;
    };
    const auto chosen_off = [&](const std::string& v) {
      return is_one_of(v, values) ? std::optional(false) : std::nullopt;
    };
    if (keep && starts_all) {
      change = set_checks(*rules, *target.block, chosen_only);
    } else if (keep) {
      change = set_checks(*rules, *target.block, chosen_on);
    } else if (starts_all) {
      change = set_checks(*rules, *target.block, chosen_off);
    } else if (choice.block == "tail_keep" || choice.block == "span_keep") {
      // Excluding a 合尾 or 跨度 is its kill block's job.
      open(choice.block == "tail_keep" ? "tail_kill" : "span_kill");
      // The second `open` has replaced the keep block's rules, so ticking the picks here is what
      // excludes them.
      change = set_checks(*rules, *target.block, chosen_on);
    } else if (!rules->checked().empty()) {
      change = set_checks(*rules, *target.block, chosen_off);
    } else {
      // Nothing checked keeps every number; excluding means keeping all the others.
      change = set_checks(*rules, *target.block, [&](const std::string& v) {
        // With the four ratios and 0:3 picked, this ticks 1:2, 2:1 and 3:0.
        return std::optional(!is_one_of(v, values));
      });
      extra = "；原来一项都没勾，已改为勾选其余各项";
    }
  }

  // Names the block unless its title equals that of the statistics, in which case the page title
  // tells the reader more.
  const std::string& where =
      target.block->title == stat.title ? target.page->title : target.block->title;
  // A change without effect is an error, so a caller never receives a record identical in meaning
  // to the one it has.
  if (!change.changed) {
    throw EngineError(stat.title + "：所选的 " + joined(labels) + " 在「" + where +
                      "」里已经是这样，条件没有改动。");
  }
  ChosenCondition out;
  out.page = target.page->id;
  out.record = rules->page();
  out.said = stat.title + "：已" + (keep ? "保留" : "排除") + " " + joined(labels) + "（" + where +
             "）" + extra;
  // A condition that keeps nothing is still returned; the message only adds a warning.
  if (change.empty) out.said += "；这样这一条件一注也不留";
  return out;
}

}  // namespace engine

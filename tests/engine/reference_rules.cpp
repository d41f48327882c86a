/*
 * Decides for one number at a time whether a rule lets it pass, as a plain counterpart to the
 * compiled pass sets. rule_test reads the rule's fields once, prepares sets and digit texts, and
 * returns a closure that holds copies of them, so the closure stays usable after the rule is gone.
 * Two outcomes must be kept apart: no test at all means the rule is no condition, while never() is
 * a condition that no number meets. The helpers for pairs and bankers can also be called directly
 * with worked cases.
 */
#include "reference_rules.h"

#include <algorithm>
#include <set>

#include "engine/record.h"
#include "engine/text.h"

namespace reference {
namespace {

using engine::json;

bool has(std::string_view text, char ch) { return text.find(ch) != std::string_view::npos; }

// The three-digit tokens of a condition text: runs of digits cut into threes.
std::vector<std::string> tokens(std::string_view text) {
  // A character that isn't a digit drops an unfinished run, so "12 34" gives no token. A longer
  // run is cut from the left: "1234567" gives 123 and 456, and the 7 is left over.
  std::vector<std::string> out;
  std::string run;
  for (char ch : engine::normalize_digits(text)) {
    if (ch < '0' || ch > '9') {
      run.clear();
    } else if ((run += ch).size() == 3) {
      out.push_back(run);
      run.clear();
    }
  }
  return out;
}

// The number 1 and the text "1" become the same entry. A value that isn't whole makes whole_value
// throw, and the error passes through to the caller of rule_test.
std::set<long long> wholes(const json& list, const char* key) {
  std::set<long long> out;
  for (const json& value : list) out.insert(engine::whole_value(value, key));
  return out;
}

// The metric must be a known one, because the optional is dereferenced without a check. Integers
// are written in plain decimal, so a listed "07" never equals a 7.
std::string metric_text(const std::string& num, const std::string& metric) {
  const auto value = engine::metric_value(engine::feature(num), metric);
  if (const int* n = std::get_if<int>(&*value)) return std::to_string(*n);
  return std::get<std::string>(*value);
}

Test never() {
  return [](const std::string&) { return false; };
}

}  // namespace

int pair_count(std::string_view num, std::string_view text, bool collapse) {
  const std::string typed = engine::normalize_digits(text);
  // The two digits must touch in the text: "1 2" doesn't hold the pair 12, but "21" does.
  const auto occurs = [&](char x, char y) {
    return typed.find(std::string{x, y}) != std::string::npos ||
           typed.find(std::string{y, x}) != std::string::npos;
  };
  const std::pair<char, char> pairs[3] = {{num[0], num[1]}, {num[0], num[2]}, {num[1], num[2]}};
  std::set<std::pair<char, char>> distinct;
  int count = 0;
  for (const auto& [x, y] : pairs) {
    if (!occurs(x, y)) continue;
    ++count;
    // Ordering the two digits makes 12 and 21 one entry. For 112 against "11 12" the pairs are 11,
    // 12 and 12, so the count is 3 and the collapsed count 2.
    distinct.insert({std::min(x, y), std::max(x, y)});
  }
  return collapse ? static_cast<int>(distinct.size()) : count;
}

int dan_count(std::string_view num, std::string_view digits, bool collapse) {
  const std::string bankers = engine::digits_of(digits);
  std::set<char> distinct;
  int count = 0;
  // The loop runs over the number and not over the bankers, so a banker typed twice changes
  // nothing: 123 against "11" counts 1, while 112 against "1" counts 2.
  for (char ch : num) {
    if (!has(bankers, ch)) continue;
    ++count;
    distinct.insert(ch);
  }
  return collapse ? static_cast<int>(distinct.size()) : count;
}

bool pos2_hit(std::string_view num, const std::vector<std::string>& pairs, std::string_view pos,
              bool unordered) {
  // These turn the code into two indexes: "hu" is 0 and 2, "tu" is 1 and 2, anything else 0 and 1.
  // With "hu", 152 hits the pair 12. Every pair needs at least two characters.
  const int first = pos == "tu" ? 1 : 0;
  const int second = pos == "hu" || pos == "tu" ? 2 : 1;
  for (const auto& pair : pairs) {
    if (num[first] == pair[0] && num[second] == pair[1]) return true;
    if (unordered && num[first] == pair[1] && num[second] == pair[0]) return true;
  }
  return false;
}

std::optional<Test> rule_test(const json& rule) {
  using engine::digits_of;
  using engine::read_bool;
  using engine::read_list;
  using engine::read_text;
  if (!rule.is_object()) return std::nullopt;
  const std::string type = read_text(rule, "type");
  const bool active = read_bool(rule, "active", true);
  if (type == "metric_kill") {
    std::set<std::string> values;
    for (const json& v : read_list(rule, "values")) values.insert(engine::value_text(v));
    // Without values there is nothing to remove, so the rule is dropped. The "metric" type below
    // treats the same empty list as accepting nothing.
    if (values.empty() || !active) return std::nullopt;
    const std::string metric = read_text(rule, "metric");
    return [=](const std::string& num) { return !values.count(metric_text(num, metric)); };
  }
  if (!active) return std::nullopt;
  const std::string text = read_text(rule, "text");
  const std::string digits = digits_of(text);
  if (type == "metric" || type == "code") {
    std::set<std::string> values;
    for (const json& v : read_list(rule, "values")) values.insert(engine::value_text(v));
    if (values.empty()) return never();
    const std::string metric = read_text(rule, "metric");
    // The integer metrics hold the lowest indexes. A "code" rule is for text metrics, so one on an
    // integer metric passes nothing even if a listed value would match.
    if (type == "code" && engine::metric_index(metric) < engine::kIntMetricCount) return never();
    return [=](const std::string& num) { return values.count(metric_text(num, metric)) > 0; };
  }
  if (type == "pos_keep" || type == "pos_kill") {
    if (digits.empty()) return std::nullopt;
    // The position is read after the digit check, so a rule without digits never gets this far. It
    // must be 0, 1 or 2, as it indexes the number directly.
    const auto pos = static_cast<std::size_t>(engine::whole_value(rule["pos"], "pos"));
    const bool keep = type == "pos_keep";
    // Comparing with keep serves both types: pos_keep needs the digit to be listed, pos_kill needs
    // it not to be.
    return [=](const std::string& num) { return has(digits, num[pos]) == keep; };
  }
  if (type == "dan") {
    if (digits.empty()) return std::nullopt;
    // All the digits must occur in the number, so four different ones, as in "1234", can't be met
    // by three places.
    return [=](const std::string& num) {
      return std::all_of(digits.begin(), digits.end(), [&](char d) { return has(num, d); });
    };
  }
  if (type == "kill") {
    if (digits.empty()) return std::nullopt;
    return [=](const std::string& num) {
      return std::none_of(num.begin(), num.end(), [&](char d) { return has(digits, d); });
    };
  }
  if (type == "group_keep" || type == "group_kill") {
    std::set<std::string> groups;
    // Tokens are stored in group form, so 321 and 123 are the same entry and every ordering of a
    // listed group is treated alike.
    for (const auto& token : tokens(text)) groups.insert(engine::canonical(token));
    if (groups.empty()) return std::nullopt;
    const bool keep = type == "group_keep";
    return
        [=](const std::string& num) { return (groups.count(engine::canonical(num)) > 0) == keep; };
  }
  if (type == "pos2") {
    if (digits.empty()) return std::nullopt;
    const auto pairs = engine::pos2_pairs(text);
    // Digits that form no pair, such as "123", give a test that fails for all numbers, even when
    // kill is set. This check must therefore come before the result is compared with kill.
    if (pairs.empty()) return never();
    const std::string pos = read_text(rule, "pos");
    const bool unordered = read_bool(rule, "unordered", true);
    const bool kill = read_bool(rule, "kill", false);
    return [=](const std::string& num) { return pos2_hit(num, pairs, pos, unordered) != kill; };
  }
  if (type == "any2" || type == "dan_count") {
    if (digits.empty()) return std::nullopt;
    const auto counts = wholes(read_list(rule, "counts"), "counts");
    if (counts.empty()) return never();
    const bool collapse = read_bool(rule, "collapse", false);
    if (type == "any2")
      return
          [=](const std::string& num) { return counts.count(pair_count(num, text, collapse)) > 0; };
    return
        [=](const std::string& num) { return counts.count(dan_count(num, digits, collapse)) > 0; };
  }
  if (type == "break") {
    const json& list = read_list(rule, "groups");
    std::vector<std::string> groups;
    // At most three groups are used. If the list is empty, all_of holds on the empty range and the
    // rule is dropped.
    for (std::size_t g = 0; g < 3 && g < list.size(); ++g)
      groups.push_back(digits_of(engine::value_text(list[g])));
    if (std::all_of(groups.begin(), groups.end(), [](const std::string& g) { return g.empty(); }))
      return std::nullopt;
    const auto counts = wholes(read_list(rule, "counts"), "counts");
    if (counts.empty()) return never();
    // What counts is how many groups have a digit in the number, not how many digits hit. With
    // 012, 345 and 6789, the number 015 uses two groups.
    return [=](const std::string& num) {
      const auto used = std::count_if(groups.begin(), groups.end(), [&](const std::string& group) {
        return std::any_of(num.begin(), num.end(), [&](char d) { return has(group, d); });
      });
      return counts.count(used) > 0;
    };
  }
  if (type == "fushi" || type == "kill_fushi") {
    const std::string cols[3] = {digits_of(read_text(rule, "bai")),
                                 digits_of(read_text(rule, "shi")),
                                 digits_of(read_text(rule, "ge"))};
    if (cols[0].empty() && cols[1].empty() && cols[2].empty()) return std::nullopt;
    const auto matching = [cols](const std::string& num) {
      int depth = 0;
      // An empty column accepts any digit and still adds one. With only "bai" filled as "0", 057
      // reaches depth 3 and 157 depth 2, and no number goes lower.
      for (std::size_t p = 0; p < 3; ++p) depth += cols[p].empty() || has(cols[p], num[p]);
      return depth;
    };
    if (type == "kill_fushi") return [=](const std::string& num) { return matching(num) < 3; };
    const auto depths = wholes(read_list(rule, "depths"), "depths");
    if (depths.empty()) return never();
    return [=](const std::string& num) { return depths.count(matching(num)) > 0; };
  }
  if (type == "split") {
    const auto widths = wholes(read_list(rule, "values"), "values");
    const bool left = read_bool(rule, "left", true), right = read_bool(rule, "right", true);
    if (widths.empty() || (!left && !right)) return std::nullopt;
    const bool also_zu3 = read_bool(rule, "also_zu3", false);
    return [=](const std::string& num) {
      const std::string kind = engine::kind_of(num);
      // Triples pass whatever the widths are, and numbers with a pair pass too unless also_zu3 is
      // set. With it, a pair has one gap of 0, so 112 has the gaps 0 and 1.
      if (kind == "bao" || (kind == "zu3" && !also_zu3)) return true;
      const std::string sorted = engine::canonical(num);
      // The gaps are taken between sorted digits: 142 becomes 124, with a left gap of 1 and a
      // right gap of 2. A side that is switched off counts as met.
      const bool left_ok = !left || widths.count(sorted[1] - sorted[0]) > 0;
      const bool right_ok = !right || widths.count(sorted[2] - sorted[1]) > 0;
      return left_ok && right_ok;
    };
  }
  // Unknown types end here. There is no branch for "relation", so such a rule would give no test
  // either.
  return std::nullopt;
}

}  // namespace reference

/*
 * Replays past draws, oldest first, against one set of filter conditions and reports how often the
 * set and its separate rules would have kept the drawn number. Both backtest entry points lead to
 * run, which reads the conditions, then judges the checked draws in order and gathers wins, runs
 * and ticket counts. Rules that relate a number to the trial or previous number are tested per
 * draw, the rest come from sets and tables built once beforehand. The failure bits of the relation
 * rules go into a BacktestChecks shared by the results, so FailedConditions can work out the
 * failing words later, when it is dereferenced. summarize and to_json read the finished result.
 */
#include "engine/backtest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "conditions.h"
#include "draw_list.h"
#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"
#include "guarded.h"
#include "number_words.h"

namespace engine {
namespace {

// Where the newest `last` of draws given oldest first start; 0, or more than there are,
// means all.
std::size_t first_of(const std::vector<Draw>& draws, long long last) {
  // With 10 draws and last = 3 this gives 7, so draws 7, 8 and 9 are checked. The sign is tested
  // before the cast, which would turn a negative number into a huge one.
  if (last <= 0 || static_cast<unsigned long long>(last) >= draws.size()) return 0;
  return draws.size() - static_cast<std::size_t>(last);
}

// The distinct orderings of a number, the number itself first; how many there are.
int orderings_of(int n, std::array<int, 6>& out) {
  // Leading zeros count as digits: 5 is 0, 0, 5 and yields 5, 50 and 500. Repeated digits make
  // some of the six orders equal, and the search below drops those, so the count is 6, 3 or 1.
  const int d[3] = {n / 100, n / 10 % 10, n % 10};
  constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int count = 0;
  for (const auto& o : kOrders) {
    const int m = d[o[0]] * 100 + d[o[1]] * 10 + d[o[2]];
    if (std::find(out.begin(), out.begin() + count, m) == out.begin() + count) out[count++] = m;
  }
  return count;
}

// The running figures of one rule over the checked draws.
struct Track {
  long long passed = 0;
  long long miss_run = 0;
  long long max_miss_run = 0;
  long long run = 0;
  long long max_run = 0;
  const Draw* last_miss = nullptr;

  // Without branches: whether a rule passes a draw is not predictable.
  void add(bool pass, const Draw& draw) {
    const long long p = pass ? 1 : 0;
    passed += p;
    // Multiplying by p either extends the streak or sets it to 0. After pass, pass, miss: run goes
    // 1, 2, 0 and miss_run 0, 0, 1.
    run = (run + 1) * p;
    miss_run = (miss_run + 1) * (1 - p);
    max_run = std::max(max_run, run);
    max_miss_run = std::max(max_miss_run, miss_run);
    last_miss = pass ? last_miss : &draw;
  }
};

// Must run before the numbers are used, because they index bitsets and the digit table without a
// further range check.
void check_numbers(std::span<const Draw> draws) {
  for (const Draw& draw : draws)
    if (draw.number < 0 || draw.number >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(draw.number) + " 不在 0–999 之间。");
}

// What a relation metric reads of a number.
struct Digits {
  int d[3];
  int sum;
  int span;
};

// Built on the first call and kept for the life of the program. For 407 the entry holds digits 4,
// 0, 7, sum 11 and span 7.
const std::array<Digits, kNumberCount>& digits_table() {
  static const std::array<Digits, kNumberCount> table = [] {
    std::array<Digits, kNumberCount> out{};
    for (int n = 0; n < kNumberCount; ++n) {
      const int a = n / 100, b = n / 10 % 10, c = n % 10;
      out[static_cast<std::size_t>(n)] = {
          {a, b, c}, a + b + c, std::max({a, b, c}) - std::min({a, b, c})};
    }
    return out;
  }();
  return table;
}

// relation_value over the digit table: the back-test asks it for every draw and rule.
inline int relation_metric(RelationMetric metric, const Digits& x, const Digits& y) {
  switch (metric) {
    case RelationMetric::same: {
      int shared = 0;
      // Marks the digits of x already matched, so that repeats pair off one to one: 122 against
      // 222 shares 2 digits, not 3.
      bool used[3] = {};
      for (const int digit : y.d) {
        for (int i = 0; i < 3; ++i) {
          if (!used[i] && x.d[i] == digit) {
            used[i] = true;
            ++shared;
            break;
          }
        }
      }
      return shared;
    }
    case RelationMetric::place:
      return (x.d[0] == y.d[0]) + (x.d[1] == y.d[1]) + (x.d[2] == y.d[2]);
    case RelationMetric::sum_diff:
      return std::abs(x.sum - y.sum);
    case RelationMetric::span_diff:
      return std::abs(x.span - y.span);
  }
  return -1;
}

// A relation rule as each draw tests it.
struct RelationSlot {
  // The test is a copy; rule indexes c.rules, page indexes c.pages, and the position of the slot
  // itself is the bit number j in a failure row.
  RelationTest test;
  std::size_t rule = 0;
  std::size_t page = 0;
  bool soft = false;
};

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

}  // namespace

// What the draw checks of one back-test share: the conditions, the words naming their rules
// and, for each checked draw, which relation rules its drawn order failed.
struct BacktestChecks {
  Conditions c;
  std::vector<std::string> words;
  /// Per rule, its place among the relation rules; kNoSlot for the others.
  std::vector<std::size_t> slot;
  /// Row r (the r-th checked draw) is `row_words` words: bit j says relation rule j failed.
  std::size_t row_words = 0;
  std::vector<std::uint64_t> failures;
};

std::vector<std::string> FailedConditions::operator*() const {
  if (!checks_) return {};
  const BacktestChecks& k = *checks_;
  const auto bit = static_cast<std::size_t>(number_);
  // The row stays null when there are no relation rules; every slot is then kNoSlot and the row is
  // not read.
  const std::uint64_t* row = k.row_words == 0 ? nullptr : k.failures.data() + row_ * k.row_words;
  const auto word = [&](std::size_t i, const CompiledRule&) -> const std::string& {
    return k.words[i];
  };
  // Judges the number in its drawn order, also in group mode. Other rules are looked up in their
  // own set; relation rules use the saved bit, since the reference of that draw is no longer at
  // hand. Rule 70 is bit 6 of word 1.
  return check_draw(k.c, number_, word,
                    [&](const CompiledRule& rule) {
                      const std::size_t j =
                          k.slot[static_cast<std::size_t>(&rule - k.c.rules.data())];
                      if (j == kNoSlot) return rule.pass.test(bit);
                      return (row[j / 64] >> (j % 64) & 1u) == 0;
                    })
      .failed;
}

namespace {

BacktestResult run(const json& shrink_payload, const std::vector<Draw>& all, std::size_t first,
                   BacktestCosts costs) {
  auto checks = std::make_shared<BacktestChecks>();
  Conditions& c = checks->c;
  c = read_conditions(shrink_payload, nullptr);
  // Starts one draw early when there is one, because the draw before the first checked one may
  // serve as its previous number.
  check_numbers(std::span(all).subspan(first == 0 ? 0 : first - 1));
  const bool relative = c.needs_trial || c.needs_previous;
  BacktestResult result;
  result.group_mode = c.group_mode;
  const auto tickets_of = [&](const NumberSet& survivors) {
    return c.group_mode ? count_of(group_forms(survivors)) : count_of(survivors);
  };
  // Without relation rules the conditions filter the numbers once.
  if (!relative) {
    set_reference(c, Reference{});
    result.direct_count = count_of(c.survivors);
    result.count = tickets_of(c.survivors);
  }

  for (const CompiledRule& rule : c.rules) checks->words.push_back(failure_word(rule));
  // A group ticket wins when the draw's group form is in the result: some ordering
  // of the draw survives. A condition passes such a draw when it passes an ordering.
  const auto wins = [&](const NumberSet& set) { return c.group_mode ? with_orderings(set) : set; };
  // Widened once per rule here, so that the loop over the draws needs one bit test even in group
  // mode.
  std::vector<NumberSet> rule_wins;
  rule_wins.reserve(c.rules.size());
  for (const CompiledRule& rule : c.rules) rule_wins.push_back(wins(rule.pass));
  // Read only when there are no relation rules; otherwise accepted decides draw by draw.
  const NumberSet hits = wins(c.survivors);

  // With relation rules each draw tests those against its own reference; the other rules
  // come per number and page: the soft failures, or -1 when a hard rule fails.
  const std::size_t page_count = c.pages.size();
  std::vector<RelationSlot> relations;
  checks->slot.assign(c.rules.size(), kNoSlot);
  std::vector<long long> fixed;
  std::vector<char> outside;
  if (relative) {
    for (std::size_t p = 0; p < page_count; ++p) {
      const ActivePage& page = c.pages[p];
      for (std::size_t k = page.first; k < page.first + page.count; ++k) {
        if (!c.rules[k].relation) continue;
        checks->slot[k] = relations.size();
        relations.push_back({*c.rules[k].relation, k, p, c.rules[k].soft});
      }
    }
    // Rounds up to whole 64-bit words: 64 relation rules need 1 word, 65 need 2, none need 0.
    checks->row_words = (relations.size() + 63) / 64;
    checks->failures.reserve((all.size() - first) * checks->row_words);
    // One entry per number and page, at n * page_count + p, holding the soft failures that do not
    // depend on a reference.
    fixed.assign(static_cast<std::size_t>(kNumberCount) * page_count, 0);
    outside.assign(kNumberCount, 0);
    for (std::size_t n = 0; n < static_cast<std::size_t>(kNumberCount); ++n) {
      outside[n] = c.masked && !c.mask.test(n) ? 1 : 0;
      for (std::size_t p = 0; p < page_count; ++p) {
        const ActivePage& page = c.pages[p];
        long long& soft_failures = fixed[n * page_count + p];
        for (std::size_t k = page.first; k < page.first + page.count; ++k) {
          const CompiledRule& rule = c.rules[k];
          // Relation rules are left out here and added per draw in accepted; counting them in both
          // places would double their failures.
          if (rule.relation || rule.pass.test(n)) continue;
          if (!rule.soft) {
            // One hard failure settles the page, and the break keeps a later soft failure from
            // raising the -1 back to 0.
            soft_failures = -1;
            break;
          }
          ++soft_failures;
        }
      }
    }
  }
  const std::array<Digits, kNumberCount>& digits = digits_table();
  const auto relation_passes = [&](const RelationSlot& r, int number, const Reference& ref) {
    // A missing reference is negative and fails the rule; the test also guards the table lookup.
    // Bit m of values says that metric value m is allowed, so values of binary 0110 pass for 1 or
    // 2.
    const int b = ref.of(r.test.ref);
    return b >= 0 && (r.test.values >> relation_metric(r.test.metric,
                                                       digits[static_cast<std::size_t>(number)],
                                                       digits[static_cast<std::size_t>(b)]) &
                      1u) != 0;
  };
  // Whether a number passes the whole set, `failed(j)` saying whether it fails relation rule j.
  std::vector<long long> soft_at(page_count);
  const auto accepted = [&](int number, auto failed) {
    const auto n = static_cast<std::size_t>(number);
    if (outside[n] != 0) return false;
    for (std::size_t p = 0; p < page_count; ++p) {
      soft_at[p] = fixed[n * page_count + p];
      if (soft_at[p] < 0) return false;
    }
    // A hard relation failure rejects at once, a soft one adds to its page. A page with 1 fixed
    // soft failure and 1 failed soft relation stands at 2, which a tolerance of 0 to 1 rejects.
    for (std::size_t j = 0; j < relations.size(); ++j) {
      if (!failed(j)) continue;
      if (!relations[j].soft) return false;
      ++soft_at[relations[j].page];
    }
    long long global_err = 0;
    for (std::size_t p = 0; p < page_count; ++p) {
      const ActivePage& page = c.pages[p];
      if (soft_at[p] < page.tol_min || soft_at[p] > page.tol_max) return false;
      // The page band applies to each page, while only pages that join the global count add to the
      // total checked at the end.
      if (page.join_global) global_err += soft_at[p];
    }
    return c.global_min <= global_err && global_err <= c.global_max;
  };

  // The tickets per distinct reference: (tickets, direct count).
  std::map<std::pair<int, int>, std::pair<long long, long long>> counted;
  // A working copy, because set_reference refilters it for one reference after another while c
  // stays as the results share it. It is left empty when no tickets are to be counted.
  Conditions counting = relative && costs == BacktestCosts::count ? c : Conditions{};

  std::vector<Track> tracks(c.rules.size());
  result.results.reserve(all.size() - first);
  std::vector<const Draw*> checked;
  checked.reserve(all.size() - first);
  const std::shared_ptr<const BacktestChecks> shared = checks;
  long long miss_run = 0, kept_run = 0;
  for (std::size_t i = first; i < all.size(); ++i) {
    const Draw& draw = all[i];
    Reference ref;
    if (c.needs_trial && draw.trial.size() == 3) ref.trial = number_index(draw.trial);
    if (c.needs_previous && i > 0) ref.previous = all[i - 1].number;
    // A draw without a needed reference is left out entirely: it adds no row or result and neither
    // extends nor ends a run. The very first draw of the history has no previous number.
    if ((c.needs_trial && ref.trial < 0) || (c.needs_previous && ref.previous < 0)) {
      ++result.skipped;
      continue;
    }
    const int n = draw.number;
    const auto bit = static_cast<std::size_t>(n);
    // Slot 0 holds the drawn number, so an order count of 1 is right in direct mode without
    // calling orderings_of.
    std::array<int, 6> orders{n};
    const int order_count = c.group_mode ? orderings_of(n, orders) : 1;
    const auto any_order = [&](auto test) {
      for (int o = 0; o < order_count; ++o)
        if (test(orders[static_cast<std::size_t>(o)])) return true;
      return false;
    };
    const std::size_t row_index = result.results.size();
    bool kept = false;
    bool exact = false;
    long long tickets = result.count;
    if (!relative) {
      kept = hits.test(bit);
      exact = c.survivors.test(bit);
    } else {
      // The new row starts as zeros, meaning no failures. The pointer is taken after the resize,
      // which could move the storage.
      checks->failures.resize(checks->failures.size() + checks->row_words);
      std::uint64_t* row = checks->failures.data() + row_index * checks->row_words;
      for (std::size_t j = 0; j < relations.size(); ++j)
        if (!relation_passes(relations[j], n, ref)) row[j / 64] |= std::uint64_t{1} << (j % 64);
      const auto drawn_failed = [&](std::size_t j) { return (row[j / 64] >> (j % 64) & 1u) != 0; };
      for (std::size_t j = 0; j < relations.size(); ++j) {
        const RelationSlot& r = relations[j];
        // In group mode the rule passes when some ordering does, while the saved bit covers the
        // drawn order alone. Each rule may be passed by a different ordering, so all rules can
        // pass a draw that the whole set does not keep.
        tracks[r.rule].add(
            !drawn_failed(j) ||
                (c.group_mode && any_order([&](int o) { return relation_passes(r, o, ref); })),
            draw);
      }
      exact = accepted(n, drawn_failed);
      // One single ordering has to pass the whole set here. Its relation tests are computed anew
      // because the saved row belongs to the drawn order.
      kept = exact || (c.group_mode && any_order([&](int o) {
                         return accepted(o, [&](std::size_t j) {
                           return !relation_passes(relations[j], o, ref);
                         });
                       }));
      if (costs == BacktestCosts::count) {
        const std::pair<int, int> pair{ref.trial, ref.previous};
        auto it = counted.find(pair);
        // Draws with the same trial and previous number leave the same survivors, so the costly
        // filtering runs once per distinct pair.
        if (it == counted.end()) {
          set_reference(counting, ref);
          it = counted
                   .emplace(pair,
                            std::pair{tickets_of(counting.survivors), count_of(counting.survivors)})
                   .first;
        }
        tickets = it->second.first;
        // Overwritten for each checked draw, so the result ends with the counts for the last of
        // them; the sum over the draws is in result.tickets.
        result.count = tickets;
        result.direct_count = it->second.second;
      } else {
        tickets = 0;
      }
    }
    result.tickets += tickets;
    result.kept += kept;
    miss_run = kept ? 0 : miss_run + 1;
    kept_run = kept ? kept_run + 1 : 0;
    result.longest_miss_run = std::max(result.longest_miss_run, miss_run);
    result.longest_kept_run = std::max(result.longest_kept_run, kept_run);
    result.results.push_back(
        {draw.period, n, kept, exact, FailedConditions(shared, n, row_index), tickets});
    checked.push_back(&draw);
  }
  // The other rules one at a time over the checked draws: the rule's set stays at hand.
  for (std::size_t k = 0; k < c.rules.size(); ++k) {
    // Relation rules already have their figures from the main loop. The others go over the same
    // checked draws, so skipped draws are absent from both kinds.
    if (checks->slot[k] != kNoSlot) continue;
    const NumberSet& set = rule_wins[k];
    Track t;
    for (const Draw* draw : checked) t.add(set[static_cast<std::size_t>(draw->number)], *draw);
    tracks[k] = t;
  }
  result.draws = static_cast<long long>(result.results.size());
  result.current_miss_run = miss_run;
  result.current_kept_run = kept_run;

  // Runs on across the pages, so it matches tracks only while the pages list their rules in the
  // order of c.rules.
  std::size_t k = 0;
  for (const ActivePage& page : c.pages) {
    for (const CompiledRule& rule : c.rules_of(page)) {
      const Track& t = tracks[k++];
      BacktestRule out{rule.title,     page.title, rule.soft, t.passed, t.miss_run,
                       t.max_miss_run, t.run,      t.max_run, {}};
      // A rule that missed no checked draw keeps an empty last_miss; a draw without a period is
      // named by its number instead.
      if (t.last_miss != nullptr)
        out.last_miss =
            t.last_miss->period.empty() ? number_text(t.last_miss->number) : t.last_miss->period;
      result.rules.push_back(std::move(out));
    }
  }
  return result;
}

}  // namespace

BacktestResult backtest(const json& shrink_payload, const std::vector<Draw>& draws, long long last,
                        BacktestCosts costs) {
  return guarded("回测请求",
                 [&] { return run(shrink_payload, draws, first_of(draws, last), costs); });
}

BacktestResult backtest(const json& request) {
  return guarded("回测请求", [&] {
    if (!request.is_object()) throw EngineError("回测请求不是一个 JSON 对象。");
    const std::vector<Draw> draws = read_draws(read_list(request, "draws"));
    const long long last = read_last(request);
    // An absent "shrink" is passed on as a JSON null, leaving read_conditions to deal with it.
    const json* shrink = field(request, "shrink");
    return run(shrink != nullptr ? *shrink : json(), draws, first_of(draws, last),
               BacktestCosts::count);
  });
}

long long draw_prize(const BacktestResult& result, const BacktestDraw& draw, const Prizes& prizes) {
  if (!draw.kept) return 0;
  // A direct result pays the same prize for whatever number was kept; only group mode looks at the
  // kind, and there bao pays 0.
  if (!result.group_mode) return prizes.direct;
  switch (kind_at(draw.number)) {
    case Kind::zu3:
      return prizes.zu3;
    case Kind::zu6:
      return prizes.zu6;
    case Kind::bao:
      break;
  }
  return 0;
}

BacktestSummary summarize(const BacktestResult& result, const Prizes& prizes) {
  BacktestSummary out;
  // A ticket costs 2. With 10 tickets in each of 3 draws the cost per draw is 20 and the total 60.
  // Where tickets vary by draw, cost_per_draw reflects the last checked draw, and where they were
  // not counted the total cost is 0.
  out.cost_per_draw = result.count * 2;
  out.cost = result.tickets * 2;
  for (const BacktestDraw& draw : result.results) out.prize += draw_prize(result, draw, prizes);
  out.net = out.prize - out.cost;
  return out;
}

json to_json(const BacktestResult& result) {
  json rules = json::array();
  for (const BacktestRule& rule : result.rules) {
    rules.push_back(json{{"title", rule.title},
                         {"soft", rule.soft},
                         {"passed", rule.passed},
                         {"miss_run", rule.miss_run},
                         {"max_miss_run", rule.max_miss_run},
                         {"run", rule.run},
                         {"max_run", rule.max_run},
                         {"last_miss", rule.last_miss}});
  }
  json draws = json::array();
  // Dereferencing failed works out the words at this point, so writing the JSON repeats the rule
  // checks for those draws.
  for (const BacktestDraw& draw : result.results) {
    draws.push_back(json{{"period", draw.period},
                         {"number", number_text(draw.number)},
                         {"kept", draw.kept},
                         {"failed", draw.failed ? *draw.failed : std::vector<std::string>()}});
  }
  json out = json::object();
  out["draws"] = result.draws;
  out["skipped"] = result.skipped;
  out["kept"] = result.kept;
  // The plain run keys carry the streaks still open at the end, the max keys the longest ones.
  // Ticket counts and the group mode are not written.
  out["kept_run"] = result.current_kept_run;
  out["max_kept_run"] = result.longest_kept_run;
  out["miss_run"] = result.current_miss_run;
  out["max_miss_run"] = result.longest_miss_run;
  out["rules"] = std::move(rules);
  out["results"] = std::move(draws);
  return out;
}

}  // namespace engine

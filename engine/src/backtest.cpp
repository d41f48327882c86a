#include "engine/backtest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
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
  if (last <= 0 || static_cast<unsigned long long>(last) >= draws.size()) return 0;
  return draws.size() - static_cast<std::size_t>(last);
}

// The distinct orderings of a number, the number itself first; how many there are.
int orderings_of(int n, std::array<int, 6>& out) {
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
    run = (run + 1) * p;
    miss_run = (miss_run + 1) * (1 - p);
    max_run = std::max(max_run, run);
    max_miss_run = std::max(max_miss_run, miss_run);
    last_miss = pass ? last_miss : &draw;
  }
};

void check_numbers(std::span<const Draw> draws) {
  for (const Draw& draw : draws)
    if (draw.number < 0 || draw.number >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(draw.number) + " 不在 0–999 之间。");
}

BacktestResult run(const json& shrink_payload, const std::vector<Draw>& all, std::size_t first,
                   BacktestCosts costs) {
  Conditions c = read_conditions(shrink_payload, nullptr);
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

  std::vector<std::string> words;
  for (const CompiledRule& rule : c.rules) words.push_back(failure_word(rule));
  const auto word = [&](std::size_t k, const CompiledRule&) -> const std::string& {
    return words[k];
  };
  // A group ticket wins when the draw's group form is in the result: some ordering
  // of the draw survives. A condition passes such a draw when it passes an ordering.
  const auto wins = [&](const NumberSet& set) { return c.group_mode ? with_orderings(set) : set; };
  std::vector<NumberSet> rule_wins;
  rule_wins.reserve(c.rules.size());
  std::vector<std::size_t> relation_rules;
  for (std::size_t k = 0; k < c.rules.size(); ++k) {
    rule_wins.push_back(wins(c.rules[k].pass));
    if (c.rules[k].relation) relation_rules.push_back(k);
  }
  const NumberSet hits = wins(c.survivors);

  // The draw check of the drawn order: one per distinct number or, with relation rules, per
  // number and set of relation rules failed.
  std::array<std::shared_ptr<const std::vector<std::string>>, kNumberCount> checks;
  std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<std::string>>>
      relative_checks;
  // The tickets per distinct reference: (tickets, direct count).
  std::map<std::pair<int, int>, std::pair<long long, long long>> counted;
  Conditions counting = relative && costs == BacktestCosts::count ? c : Conditions{};

  std::vector<Track> tracks(c.rules.size());
  std::vector<char> drawn_passes(c.rules.size());
  // The rules' sets side by side, and accepts over whether a number passes each rule by
  // place: what every draw asks.
  std::vector<NumberSet> pass_sets;
  std::vector<char> soft;
  for (const CompiledRule& rule : c.rules) {
    pass_sets.push_back(rule.pass);
    soft.push_back(rule.soft ? 1 : 0);
  }
  const auto accepted = [&](const std::vector<char>& at) {
    long long global_err = 0;
    for (const ActivePage& page : c.pages) {
      long long soft_failures = 0;
      for (std::size_t k = page.first; k < page.first + page.count; ++k) {
        if (at[k] != 0) continue;
        if (soft[k] == 0) return false;
        ++soft_failures;
      }
      if (soft_failures < page.tol_min || soft_failures > page.tol_max) return false;
      if (page.join_global) global_err += soft_failures;
    }
    return c.global_min <= global_err && global_err <= c.global_max;
  };
  result.results.reserve(all.size() - first);
  std::vector<const Draw*> checked;
  checked.reserve(all.size() - first);
  long long miss_run = 0, kept_run = 0;
  for (std::size_t i = first; i < all.size(); ++i) {
    const Draw& draw = all[i];
    Reference ref;
    if (c.needs_trial && draw.trial.size() == 3) ref.trial = number_index(draw.trial);
    if (c.needs_previous && i > 0) ref.previous = all[i - 1].number;
    if ((c.needs_trial && ref.trial < 0) || (c.needs_previous && ref.previous < 0)) {
      ++result.skipped;
      continue;
    }
    const int n = draw.number;
    const auto bit = static_cast<std::size_t>(n);
    std::array<int, 6> orders{n};
    const int order_count = c.group_mode ? orderings_of(n, orders) : 1;
    const auto any_order = [&](auto test) {
      for (int o = 0; o < order_count; ++o)
        if (test(orders[static_cast<std::size_t>(o)])) return true;
      return false;
    };
    bool kept = false;
    bool exact = false;
    std::shared_ptr<const std::vector<std::string>> failed;
    long long tickets = result.count;
    if (!relative) {
      kept = hits.test(bit);
      exact = c.survivors.test(bit);
      auto& check = checks[bit];
      if (!check)
        check = std::make_shared<const std::vector<std::string>>(check_draw(c, n, word).failed);
      failed = check;
    } else {
      // Whether the drawn order passes each rule, found once for the runs, the draw check
      // and whether it is kept.
      for (std::size_t k = 0; k < c.rules.size(); ++k) drawn_passes[k] = pass_sets[k][bit];
      for (const std::size_t k : relation_rules) drawn_passes[k] = passes(c.rules[k], n, ref);
      const auto drawn_pass = [&](const CompiledRule& rule) {
        return drawn_passes[static_cast<std::size_t>(&rule - c.rules.data())] != 0;
      };
      for (const std::size_t k : relation_rules) {
        const CompiledRule& rule = c.rules[k];
        tracks[k].add(drawn_passes[k] != 0 ||
                          (c.group_mode && any_order([&](int o) { return passes(rule, o, ref); })),
                      draw);
      }
      exact = (!c.masked || c.mask.test(bit)) && accepted(drawn_passes);
      kept = exact || (c.group_mode && any_order([&](int o) {
                         return accepts(
                             c, o, [&](const CompiledRule& rule) { return passes(rule, o, ref); });
                       }));
      std::uint64_t key = bit;
      const bool cached = relation_rules.size() <= 50;
      if (cached) {
        for (std::size_t j = 0; j < relation_rules.size(); ++j)
          if (drawn_passes[relation_rules[j]] == 0) key |= std::uint64_t{1} << (10 + j);
        if (const auto it = relative_checks.find(key); it != relative_checks.end())
          failed = it->second;
      }
      if (!failed) {
        failed = std::make_shared<const std::vector<std::string>>(
            check_draw(c, n, word, drawn_pass).failed);
        if (cached) relative_checks.emplace(key, failed);
      }
      if (costs == BacktestCosts::count) {
        const std::pair<int, int> pair{ref.trial, ref.previous};
        auto it = counted.find(pair);
        if (it == counted.end()) {
          set_reference(counting, ref);
          it = counted
                   .emplace(pair,
                            std::pair{tickets_of(counting.survivors), count_of(counting.survivors)})
                   .first;
        }
        tickets = it->second.first;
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
    result.results.push_back({draw.period, n, kept, exact, std::move(failed), tickets});
    checked.push_back(&draw);
  }
  // The other rules one at a time over the checked draws: the rule's set stays at hand.
  for (std::size_t k = 0; k < c.rules.size(); ++k) {
    if (c.rules[k].relation) continue;
    const NumberSet& set = rule_wins[k];
    Track t;
    for (const Draw* draw : checked) t.add(set[static_cast<std::size_t>(draw->number)], *draw);
    tracks[k] = t;
  }
  result.draws = static_cast<long long>(result.results.size());
  result.current_miss_run = miss_run;
  result.current_kept_run = kept_run;

  std::size_t k = 0;
  for (const ActivePage& page : c.pages) {
    for (const CompiledRule& rule : c.rules_of(page)) {
      const Track& t = tracks[k++];
      BacktestRule out{rule.title,     page.title, rule.soft, t.passed, t.miss_run,
                       t.max_miss_run, t.run,      t.max_run, {}};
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
    const json* shrink = field(request, "shrink");
    return run(shrink != nullptr ? *shrink : json(), draws, first_of(draws, last),
               BacktestCosts::count);
  });
}

long long draw_prize(const BacktestResult& result, const BacktestDraw& draw, const Prizes& prizes) {
  if (!draw.kept) return 0;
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
  out["kept_run"] = result.current_kept_run;
  out["max_kept_run"] = result.longest_kept_run;
  out["miss_run"] = result.current_miss_run;
  out["max_miss_run"] = result.longest_miss_run;
  out["rules"] = std::move(rules);
  out["results"] = std::move(draws);
  return out;
}

}  // namespace engine

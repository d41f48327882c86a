#include "engine/backtest.h"

#include <algorithm>
#include <array>
#include <span>

#include "conditions.h"
#include "draw_list.h"
#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"
#include "guarded.h"
#include "number_words.h"

namespace engine {
namespace {

// The newest `last` of draws given oldest first; 0, or more than there are, means all.
std::span<const Draw> newest(const std::vector<Draw>& draws, long long last) {
  const std::span<const Draw> all(draws);
  if (last <= 0 || static_cast<unsigned long long>(last) >= all.size()) return all;
  return all.last(static_cast<std::size_t>(last));
}

BacktestResult run(const json& shrink_payload, std::span<const Draw> draws) {
  const Conditions c = read_conditions(shrink_payload);
  BacktestResult result;
  result.draws = static_cast<long long>(draws.size());
  result.group_mode = c.group_mode;
  result.direct_count = count_of(c.survivors);
  result.count = c.group_mode ? count_of(group_forms(c.survivors)) : result.direct_count;

  // The draw check depends on the number alone: one check per distinct number,
  // with every rule's word made once.
  std::vector<std::string> words;
  for (const CompiledRule& rule : c.rules) words.push_back(failure_word(rule));
  const auto word = [&](std::size_t k, const CompiledRule&) -> const std::string& {
    return words[k];
  };
  std::array<std::shared_ptr<const std::vector<std::string>>, kNumberCount> checks;
  std::array<long long, kNumberCount> drawn{};
  // A group ticket wins when the draw's group form is in the result: some ordering
  // of the draw survives. A condition passes such a draw when it passes an ordering.
  const auto wins = [&](const NumberSet& set) { return c.group_mode ? with_orderings(set) : set; };
  const NumberSet hits = wins(c.survivors);
  result.results.reserve(draws.size());
  long long miss_run = 0;
  for (const Draw& draw : draws) {
    if (draw.number < 0 || draw.number >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(draw.number) + " 不在 0–999 之间。");
    auto& check = checks[static_cast<std::size_t>(draw.number)];
    if (!check)
      check =
          std::make_shared<const std::vector<std::string>>(check_draw(c, draw.number, word).failed);
    ++drawn[static_cast<std::size_t>(draw.number)];
    const bool kept = hits.test(static_cast<std::size_t>(draw.number));
    result.kept += kept;
    miss_run = kept ? 0 : miss_run + 1;
    result.longest_miss_run = std::max(result.longest_miss_run, miss_run);
    result.results.push_back({draw.period, draw.number, kept,
                              c.survivors.test(static_cast<std::size_t>(draw.number)), check});
  }
  result.current_miss_run = miss_run;

  for (const ActivePage& page : c.pages) {
    for (const CompiledRule& rule : c.rules_of(page)) {
      BacktestRule out{rule.title, page.title, rule.soft, 0, 0, {}};
      const NumberSet pass = wins(rule.pass);
      for_each_member(pass, [&](int i) { out.passed += drawn[static_cast<std::size_t>(i)]; });
      const auto fails = [&](const Draw& draw) {
        return !pass.test(static_cast<std::size_t>(draw.number));
      };
      for (auto it = draws.rbegin(); it != draws.rend() && fails(*it); ++it) ++out.miss_run;
      const auto newest_miss = std::find_if(draws.rbegin(), draws.rend(), fails);
      if (newest_miss != draws.rend())
        out.last_miss =
            newest_miss->period.empty() ? number_text(newest_miss->number) : newest_miss->period;
      result.rules.push_back(std::move(out));
    }
  }
  return result;
}

}  // namespace

BacktestResult backtest(const json& shrink_payload, const std::vector<Draw>& draws,
                        long long last) {
  return guarded("回测请求", [&] { return run(shrink_payload, newest(draws, last)); });
}

BacktestResult backtest(const json& request) {
  return guarded("回测请求", [&] {
    if (!request.is_object()) throw EngineError("回测请求不是一个 JSON 对象。");
    const std::vector<Draw> draws = read_draws(read_list(request, "draws"));
    const long long last = read_last(request);
    const json* shrink = field(request, "shrink");
    return run(shrink != nullptr ? *shrink : json(), newest(draws, last));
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
  out.cost = out.cost_per_draw * result.draws;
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
  out["kept"] = result.kept;
  out["rules"] = std::move(rules);
  out["results"] = std::move(draws);
  return out;
}

}  // namespace engine

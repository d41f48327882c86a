/*
 * Times the engine's calls on heavy and empty input: evaluating a request, processing pools and
 * sets, back-testing, statistics, merging a history and making tickets. Each benchmark builds its
 * input before the timed loop and passes the result to DoNotOptimize, so that the work cannot be
 * dropped as unused. The input comes from a JSON fixture, read once and shared, from a file of
 * draws, or from generators with fixed seeds, which repeat the same data on every run with the
 * same standard library.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json_io.h"

namespace {

using engine::json;

// Read and parsed on the first call, then shared by reference for the rest of the run. If the
// lambda throws, the static stays uninitialised and the next call tries again.
const json& max_request() {
  static const json request = [] {
    // The path is joined by the compiler from adjacent literals, so QINGSHU_FIXTURES must expand
    // to a quoted string.
    std::ifstream in(QINGSHU_FIXTURES "/max_request.json", std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " QINGSHU_FIXTURES "/max_request.json");
    // Stream buffer iterators copy every byte, white space included. The braces keep the line from
    // being read as a function declaration.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::parse_json(text);
  }();
  return request;
}

// A pool text of 1000 numbers drawn with repeats, as pasted from a file.
std::string random_pool(std::mt19937& random) {
  // Both ends of the distribution are inclusive, hence the minus one.
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::string text;
  // Ten numbers a row: i = 9, 19 and so on end with a line break, which makes 100 rows.
  for (int i = 0; i < 1000; ++i)
    text += engine::number_text(pick(random)) + (i % 10 == 9 ? "\n" : " ");
  return text;
}

void evaluate_max(benchmark::State& state) {
  // Fetched ahead of the loop so that reading and parsing the fixture is not timed.
  const json& request = max_request();
  for (auto _ : state) benchmark::DoNotOptimize(engine::evaluate(request));
}
BENCHMARK(evaluate_max);

void evaluate_empty(benchmark::State& state) {
  // An empty object rather than a default json, which would be null.
  const json request = json::object();
  for (auto _ : state) benchmark::DoNotOptimize(engine::evaluate(request));
}
BENCHMARK(evaluate_empty);

void process_base_10x1000(benchmark::State& state) {
  std::mt19937 random(20261215);
  json pools = json::array();
  // The flags vary by index: the fourth pool is taken as a group, the last three are soft, and the
  // tenth is both soft and a kill pool.
  for (int i = 0; i < 10; ++i) {
    pools.push_back({{"name", "大底" + std::to_string(i + 1)},
                     {"text", random_pool(random)},
                     {"as_group", i == 3},
                     {"selected", true},
                     {"kill", i == 9},
                     {"soft", i >= 7}});
  }
  const json request = {{"pools", pools},   {"method", "union"}, {"tol_min", 0},
                        {"tol_max", 1},     {"mode", "direct"},  {"per_line", 20},
                        {"classify", true}, {"prize", "123"}};
  for (auto _ : state) benchmark::DoNotOptimize(engine::process_base(request));
}
BENCHMARK(process_base_10x1000);

void process_sets_full(benchmark::State& state) {
  std::mt19937 random(20261216);
  // Braced lists are evaluated left to right, so "a" takes the first 1000 picks of the generator
  // and "b" the next 1000.
  const json request = {{"a", random_pool(random)},  {"b", random_pool(random)}, {"op", "sym"},
                        {"complement_direct", true}, {"classify", true},         {"per_line", 20}};
  for (auto _ : state) benchmark::DoNotOptimize(engine::process_sets(request));
}
BENCHMARK(process_sets_full);

void backtest_max_10000(benchmark::State& state) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::vector<engine::Draw> draws;
  // Issues run from 2000001 to 2010000. The fields after the number are left at their defaults, so
  // these draws bring no 试机号.
  for (int i = 0; i < 10000; ++i) draws.push_back({std::to_string(2000001 + i), pick(random)});
  const json& request = max_request();
  for (auto _ : state) benchmark::DoNotOptimize(engine::backtest(request, draws));
}
BENCHMARK(backtest_max_10000);

// 10 000 draws, each with a 试机号.
std::vector<engine::Draw> draws_with_trials_10000() {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::vector<engine::Draw> draws;
  for (int i = 0; i < 10000; ++i) {
    // The number is picked before the 试机号, an order the braces guarantee; swapping the fields
    // would change the data for this seed.
    draws.push_back(
        {std::to_string(2000001 + i), pick(random), "", engine::number_text(pick(random))});
  }
  return draws;
}

// The heaviest request with all eight blocks of 关系设定 set, soft within the page's band.
json max_request_with_relations() {
  // A copy, since the page added below must not reach the shared fixture that other benchmarks
  // use.
  json request = max_request();
  json rules = json::array();
  // Both ends are included and the values are text: values(0, 2) gives "0", "1", "2".
  const auto values = [](int first, int last) {
    json out = json::array();
    for (int v = first; v <= last; ++v) out.push_back(std::to_string(v));
    return out;
  };
  // Two references times four metrics give the eight rules.
  for (const char* ref : {"trial", "previous"}) {
    rules.push_back({{"type", "relation"},
                     {"ref", ref},
                     {"metric", "same"},
                     {"values", values(0, 2)},
                     {"soft", true}});
    rules.push_back({{"type", "relation"},
                     {"ref", ref},
                     {"metric", "place"},
                     {"values", values(0, 1)},
                     {"soft", true}});
    rules.push_back({{"type", "relation"},
                     {"ref", ref},
                     {"metric", "sum_diff"},
                     {"values", values(0, 15)},
                     {"soft", true}});
    rules.push_back({{"type", "relation"},
                     {"ref", ref},
                     {"metric", "span_diff"},
                     {"values", values(0, 6)},
                     {"soft", true}});
  }
  request["pages"].push_back({{"id", "relation"},
                              {"title", "关系设定"},
                              {"enabled", true},
                              {"join_global", false},
                              {"tol_min", 0},
                              {"tol_max", 2},
                              {"rules", rules}});
  return request;
}

// What the back-test table shows: kept, passed and the runs, each draw against its own
// reference, without counting each draw's tickets.
void backtest_relations_10000(benchmark::State& state) {
  const std::vector<engine::Draw> draws = draws_with_trials_10000();
  const json request = max_request_with_relations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::backtest(request, draws, 0, engine::BacktestCosts::skip));
  }
}
BENCHMARK(backtest_relations_10000)->Unit(benchmark::kMillisecond);

// The same turned to JSON: every draw's failed conditions put into words.
void backtest_relations_json_10000(benchmark::State& state) {
  const std::vector<engine::Draw> draws = draws_with_trials_10000();
  const json request = max_request_with_relations();
  for (auto _ : state) {
    // Same draws and request as the benchmark above, so the difference between the two times is
    // the cost of to_json.
    benchmark::DoNotOptimize(
        engine::to_json(engine::backtest(request, draws, 0, engine::BacktestCosts::skip)));
  }
}
BENCHMARK(backtest_relations_json_10000)->Unit(benchmark::kMillisecond);

// The whole back-test with its costs: the conditions filtered for every distinct reference.
void backtest_relations_with_costs_10000(benchmark::State& state) {
  const std::vector<engine::Draw> draws = draws_with_trials_10000();
  const json request = max_request_with_relations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::summarize(
        engine::backtest(request, draws, 0, engine::BacktestCosts::count), engine::Prizes{}));
  }
}
BENCHMARK(backtest_relations_with_costs_10000)->Unit(benchmark::kMillisecond);

// Every block of the statistics over 10 000 draws.
void stats_all_10000(benchmark::State& state) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::vector<engine::Draw> draws;
  for (int i = 0; i < 10000; ++i) draws.push_back({std::to_string(2000001 + i), pick(random)});
  for (auto _ : state) benchmark::DoNotOptimize(engine::history_stats(draws));
}
BENCHMARK(stats_all_10000);

// The full history of 福彩3D as sites offer it for download, 8 740 lines of 15 fields
// (期号 日期 百 十 个 试1 试2 试3 机号 球号 销售额 and four winner figures), newest first: from
// the shared draws when they are there, else made up the same way.
std::string full_history_8740() {
  std::vector<std::string> lines;
  // A file that cannot be opened leaves lines empty, and the size check further down then makes up
  // the history.
  if (std::ifstream in{QINGSHU_SHARED_DRAWS}) {
    std::string row;
    std::getline(in, row);  // the header
    while (std::getline(in, row) && lines.size() < 8740) {
      if (!row.empty() && row.back() == '\r') row.pop_back();
      // issue,date,h,t,o,number,"raw of 15 fields"
      std::vector<std::string> cells;
      std::string cell;
      bool quoted = false;
      // A quote switches the state and is itself dropped; a comma inside quotes stays in the cell.
      // The row 1,"2,3" gives the cells 1 and 2,3.
      for (char ch : row) {
        if (ch == '"') {
          quoted = !quoted;
        } else if (ch == ',' && !quoted) {
          cells.push_back(cell);
          cell.clear();
        } else {
          cell += ch;
        }
      }
      // No comma follows the last cell, so it is added here.
      cells.push_back(cell);
      if (cells.size() < 7) continue;
      std::vector<std::string> raw;
      std::string field;
      // The added space closes the last field, and the empty check makes a run of spaces count as
      // one separator.
      for (char ch : cells[6] + " ") {
        if (ch != ' ') {
          field += ch;
        } else if (!field.empty()) {
          raw.push_back(field);
          field.clear();
        }
      }
      if (raw.size() != 15) continue;
      std::string line = cells[0] + ' ' + cells[1];
      // Issue and date plus the first 13 raw fields make the 15 of a site's line; the last two raw
      // fields are left out.
      for (std::size_t k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) line += ' ' + raw[k];
      lines.push_back(line);
    }
  }
  // Anything but the exact count is discarded whole, so real and made-up lines never mix and the
  // size is the same on every machine.
  if (lines.size() != 8740) {
    lines.clear();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> sales(10000000, 60000000);
    for (int i = 0; i < 8740; ++i) {
      // Each year gets 358 draws: i = 0 is issue 2002001 of 2002-01-01, and i = 8739 is 2026148 of
      // 2026-06-08.
      const int year = 2002 + i / 358;
      const int day = i % 358;
      // Months of 28 days keep every date valid in February too. Days 336 to 357 would fall in
      // month 13, so min holds them in December.
      std::string line = std::to_string(year * 1000 + day + 1) + ' ' + std::to_string(year) + '-' +
                         (day / 28 + 1 < 10 ? "0" : "") +
                         std::to_string(std::min(12, day / 28 + 1)) + '-' +
                         (day % 28 + 1 < 10 ? "0" : "") + std::to_string(day % 28 + 1);
      for (int k = 0; k < 6; ++k) line += ' ' + std::to_string(digit(random));
      // With the issue, the date and the six digits, these seven fields bring the line to 15.
      line += " 1 2 " + std::to_string(sales(random)) + " 12345 1040 23456 346";
      lines.push_back(line);
    }
  }
  std::string text;
  // Lines were gathered oldest first; walking them backwards puts the newest on top.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) (text += *it) += '\n';
  return text;
}

// An online update of a whole history: the site's full history recognised and merged,
// stored facts kept, into 8 740 stored draws that have their dates but no 试机号.
void history_update_8740(benchmark::State& state) {
  const std::string text = full_history_8740();
  engine::DrawHistory stored = engine::parse_draw_answer(text).history;
  // Without this check, a text that is not recognised would still give a time, but for merging
  // next to nothing.
  if (stored.draws.size() != 8740) throw std::runtime_error("the full history did not read");
  // The stored draws come from the same text, so clearing this field leaves each merge the 试机号 to
  // fill in.
  for (engine::Draw& draw : stored.draws) draw.trial.clear();
  for (auto _ : state) {
    // Parsing is inside the loop because recognising the text is part of what an update costs.
    const engine::DrawAnswer answer = engine::parse_draw_answer(text);
    benchmark::DoNotOptimize(
        engine::merge_history(stored, answer.history, engine::MergeRule::stored_wins));
  }
}
BENCHMARK(history_update_8740)->Unit(benchmark::kMillisecond);

// Tickets of a result: the 1000 numbers, and a random result of 500 numbers (seeded), for
// both plays. The random result breaks into many boxes and 复式, the worst the ticket
// procedure meets in practice.
engine::NumberSet random_result_500() {
  std::mt19937 random(500);
  std::vector<int> all(engine::kNumberCount);
  for (int i = 0; i < engine::kNumberCount; ++i) all[static_cast<std::size_t>(i)] = i;
  // Shuffling a list of distinct numbers and taking its first 500 gives exactly 500 members;
  // random picks could repeat and give fewer.
  std::shuffle(all.begin(), all.end(), random);
  engine::NumberSet set;
  for (int i = 0; i < 500; ++i) set.set(static_cast<std::size_t>(all[static_cast<std::size_t>(i)]));
  return set;
}

void tickets_all_1000(benchmark::State& state, engine::Play play) {
  // set() without arguments turns every bit on.
  const engine::NumberSet all = engine::NumberSet().set();
  for (auto _ : state) benchmark::DoNotOptimize(engine::tickets(all, play));
}
// The second argument becomes the suffix of the benchmark's name and the third is passed on as
// play.
BENCHMARK_CAPTURE(tickets_all_1000, direct, engine::Play::direct)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tickets_all_1000, group, engine::Play::group)->Unit(benchmark::kMicrosecond);

void tickets_random_500(benchmark::State& state, engine::Play play) {
  const engine::NumberSet result = random_result_500();
  for (auto _ : state) benchmark::DoNotOptimize(engine::tickets(result, play));
}
BENCHMARK_CAPTURE(tickets_random_500, direct, engine::Play::direct)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tickets_random_500, group, engine::Play::group)->Unit(benchmark::kMicrosecond);

}  // namespace

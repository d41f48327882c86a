#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/json_io.h"

namespace {

using engine::json;

const json& max_request() {
  static const json request = [] {
    std::ifstream in(QINGSHU_FIXTURES "/max_request.json", std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " QINGSHU_FIXTURES "/max_request.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::parse_json(text);
  }();
  return request;
}

// A pool text of 1000 numbers drawn with repeats, as pasted from a file.
std::string random_pool(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += engine::number_text(pick(random)) + (i % 10 == 9 ? "\n" : " ");
  return text;
}

void evaluate_max(benchmark::State& state) {
  const json& request = max_request();
  for (auto _ : state) benchmark::DoNotOptimize(engine::evaluate(request));
}
BENCHMARK(evaluate_max);

void evaluate_empty(benchmark::State& state) {
  const json request = json::object();
  for (auto _ : state) benchmark::DoNotOptimize(engine::evaluate(request));
}
BENCHMARK(evaluate_empty);

void process_base_10x1000(benchmark::State& state) {
  std::mt19937 random(20261215);
  json pools = json::array();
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
  const json request = {{"a", random_pool(random)},  {"b", random_pool(random)}, {"op", "sym"},
                        {"complement_direct", true}, {"classify", true},         {"per_line", 20}};
  for (auto _ : state) benchmark::DoNotOptimize(engine::process_sets(request));
}
BENCHMARK(process_sets_full);

void backtest_max_10000(benchmark::State& state) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::vector<engine::Draw> draws;
  for (int i = 0; i < 10000; ++i) draws.push_back({std::to_string(2000001 + i), pick(random)});
  const json& request = max_request();
  for (auto _ : state) benchmark::DoNotOptimize(engine::backtest(request, draws));
}
BENCHMARK(backtest_max_10000);

// Every block of the statistics over 10 000 draws.
void stats_all_10000(benchmark::State& state) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> pick(0, engine::kNumberCount - 1);
  std::vector<engine::Draw> draws;
  for (int i = 0; i < 10000; ++i) draws.push_back({std::to_string(2000001 + i), pick(random)});
  for (auto _ : state) benchmark::DoNotOptimize(engine::history_stats(draws));
}
BENCHMARK(stats_all_10000);

}  // namespace

/*
 * Measures how often, and after what gaps, the options of each statistics block come up in a list
 * of draws. The catalogue is built once from fixed digit and shape blocks plus the schema's check
 * blocks, and records for each number which options it hits. `run` picks the tail of the draws,
 * feeds one Tally per option in draw order, and lets `finish` turn the tallies into the reported
 * figures. Relation blocks go through a separate loop, because their hit depends on a second
 * number as well as the drawn one. The JSON functions at the end wrap that same run.
 */
#include "engine/stats.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "draw_list.h"
#include "engine/error.h"
#include "engine/record.h"
#include "engine/rules.h"
#include "engine/schema.h"
#include "guarded.h"
#include "number_words.h"

namespace engine {
namespace {

StatItem option_item(std::string value, std::string label) {
  StatItem item;
  item.value = std::move(value);
  item.label = std::move(label);
  return item;
}

// A block of the statistics as the catalogue defines it: its options, and for
// every number the options it hits (at most three: the digits of 号码分布).
struct BlockDef {
  std::string id;
  std::string title;
  std::vector<StatItem> items;  // value, label and numbers filled in
  std::array<std::array<std::int16_t, 3>, kNumberCount> hits;
};

// Free slots hold -1 and `add_hit` fills from the front, so a reader may stop at the first
// negative entry.
BlockDef empty_block(std::string id, std::string title) {
  BlockDef block{std::move(id), std::move(title), {}, {}};
  for (auto& list : block.hits) list.fill(-1);
  return block;
}

// An option already in the list is ignored, so 112 counts once for the digit 1 in a block that
// looks at all three places. A fourth different option has no slot and throws.
void add_hit(BlockDef& block, int number, int item) {
  for (std::int16_t& slot : block.hits[static_cast<std::size_t>(number)]) {
    if (slot == item) return;
    if (slot < 0) {
      slot = static_cast<std::int16_t>(item);
      return;
    }
  }
  throw EngineError("统计目录有误：号码 " + number_text(number) + " 落在「" + block.title +
                    "」的三个以上选项里。");
}

// The options are pushed in the order 0 to 9, so a digit is also its item index. A negative
// `place` takes the digits of all three places.
BlockDef digit_block(const char* id, const char* title, int place) {
  BlockDef block = empty_block(id, title);
  for (int d = 0; d < 10; ++d)
    block.items.push_back(option_item(std::to_string(d), std::to_string(d)));
  for (int n = 0; n < kNumberCount; ++n) {
    const std::string text = number_text(n);
    for (int p = 0; p < 3; ++p)
      if (place < 0 || place == p) add_hit(block, n, text[static_cast<std::size_t>(p)] - '0');
  }
  return block;
}

std::vector<BlockDef> build_catalogue() {
  std::vector<BlockDef> blocks;
  blocks.push_back(digit_block("dan_bai", "百位", 0));
  blocks.push_back(digit_block("dan_shi", "十位", 1));
  blocks.push_back(digit_block("dan_ge", "个位", 2));
  blocks.push_back(digit_block("dan", "号码分布", -1));

  BlockDef kind = empty_block("kind", "形态");
  // The numeric value of `kind_at` serves as the item index below, so this list must stay in the
  // order of the enum's values.
  for (Kind k : {Kind::bao, Kind::zu3, Kind::zu6})
    kind.items.push_back(option_item(std::string(kind_key(k)), std::string(kind_name(k))));
  for (int n = 0; n < kNumberCount; ++n) add_hit(kind, n, static_cast<int>(kind_at(n)));
  blocks.push_back(std::move(kind));

  for (const SchemaPage& page : schema().pages) {
    for (const SchemaBlock& schema_block : page.blocks) {
      if (schema_block.kind != "checks" || !schema_block.rule || !schema_block.options) continue;
      const std::string type = read_text(*schema_block.rule, "type");
      // Only rules that depend on the drawn number alone fit the per-number hit table; relation
      // rules have their own catalogue.
      if (type != "metric" && type != "code") continue;
      BlockDef block = empty_block(schema_block.id, schema_block.title);
      for (const SchemaOption& option : *schema_block.options) {
        // Each option is compiled as a copy of the block's rule narrowed to that one value, which
        // yields the set of numbers the option accepts.
        json rule = *schema_block.rule;
        rule["values"] = json::array({option.value});
        const std::optional<CompiledRule> compiled = compile_rule(rule);
        const int item = static_cast<int>(block.items.size());
        block.items.push_back(option_item(option.value, option.label));
        // An option that compiles to nothing keeps its place in the list and simply has no
        // numbers.
        if (compiled) for_each_member(compiled->pass, [&](int n) { add_hit(block, n, item); });
      }
      blocks.push_back(std::move(block));
    }
  }
  // `add_hit` lets an item appear at most once per number, so this counts distinct numbers.
  // `finish` later takes the count as the item's chance.
  for (BlockDef& block : blocks) {
    for (const auto& list : block.hits)
      for (std::int16_t item : list)
        if (item >= 0) ++block.items[static_cast<std::size_t>(item)].numbers;
  }
  return blocks;
}

// A relation block of the catalogue: its options are the metric's values 0, 1, 2, … in order.
struct RelationBlockDef {
  std::string id;
  std::string title;
  RelationTest test;
  std::vector<StatItem> items;
};

std::vector<RelationBlockDef> build_relation_catalogue() {
  std::vector<RelationBlockDef> out;
  for (const SchemaPage& page : schema().pages) {
    for (const SchemaBlock& schema_block : page.blocks) {
      if (schema_block.kind != "checks" || !schema_block.rule || !schema_block.options) continue;
      if (read_text(*schema_block.rule, "type") != "relation") continue;
      const std::optional<CompiledRule> compiled = compile_rule(*schema_block.rule);
      RelationBlockDef block{
          schema_block.id, schema_block.title, compiled.value().relation.value(), {}};
      int expected = 0;
      for (const SchemaOption& option : *schema_block.options) {
        // `run` uses the metric's value directly as an index into these items, so a gap or another
        // order in the options would credit the wrong one.
        if (option.value != std::to_string(expected++))
          throw EngineError("统计目录有误：「" + schema_block.title + "」的选项不是 0、1、2……");
        block.items.push_back(option_item(option.value, option.label));
      }
      out.push_back(std::move(block));
    }
  }
  return out;
}

const std::vector<RelationBlockDef>& relation_catalogue() {
  static const std::vector<RelationBlockDef> blocks = build_relation_catalogue();
  return blocks;
}

const std::vector<BlockDef>& catalogue() {
  // Built on the first call and shared afterwards. If building throws, the static stays
  // uninitialised and the next call tries again.
  static const std::vector<BlockDef> blocks = build_catalogue();
  return blocks;
}

// A non-negative fraction num / den rounded half away from zero to two decimals.
double hundredths(long long num, long long den) {
  // Integer arithmetic keeps the halves exact: 1/8 gives (200 + 8) / 16 = 13, so 0.13, and 2/3
  // gives 403 / 6 = 67, so 0.67. `den` must be positive.
  return static_cast<double>((200 * num + den) / (2 * den)) / 100.0;
}

// The running figures of one item while the draws are read.
struct Tally {
  long long count = 0;
  // Starting at -1 makes the draws before the first hit a gap like the others: a first hit at
  // index 4 gives 4 - (-1) - 1 = 4.
  long long last_hit = -1;
  long long max_gap = 0;
  long long run = 0;
  long long max_run = 0;
};

// Ten draws with hits at 2 and 6 leave gaps of 2, 3 and 3. So `current` is 9 - 6 = 3,
// `average_miss` is 8 / 3 = 2.67, and `ratio`, the current gap over the average, is 3 * 3 / 8,
// rounded to 1.13.
void finish(StatItem& item, const Tally& tally, long long total) {
  const long long n = tally.count;
  item.count = n;
  item.current = total - 1 - tally.last_hit;
  // The gap still open at the end has not reached `max_gap`, which is updated only on a hit.
  item.max_miss = std::max(tally.max_gap, item.current);
  item.average_miss = hundredths(total - n, n + 1);
  // With no miss at all the average gap is zero, so the ratio stays unset.
  if (total - n > 0) item.ratio = hundredths(item.current * (n + 1), total - n);
  item.run = tally.last_hit == total - 1 && n > 0 ? tally.run : 0;
  item.max_run = tally.max_run;
  // Relation items have no count of numbers, hence no fixed chance to compare with, and get no
  // heat.
  if (item.numbers == 0) return;
  const double p = item.numbers / static_cast<double>(kNumberCount);
  const double expected = static_cast<double>(total) * p;
  // One standard deviation of a binomial count. For 100 draws and an item with 100 of the 1000
  // numbers, 10 hits are expected with a spread of 3: 14 hits are hot and 6 are cold.
  const double spread = std::sqrt(static_cast<double>(total) * p * (1 - p));
  const auto hits = static_cast<double>(n);
  item.heat = hits > expected + spread ? "热" : hits < expected - spread ? "冷" : "温";
}

HistoryStats run(const std::vector<Draw>& draws, long long last) {
  const std::vector<BlockDef>& blocks = catalogue();
  // A `last` that is zero, negative or not below the number of draws selects them all; otherwise
  // the window is the last entries of the vector.
  const std::size_t total = last > 0 && static_cast<std::size_t>(last) < draws.size()
                                ? static_cast<std::size_t>(last)
                                : draws.size();
  const std::size_t first = draws.size() - total;

  std::vector<std::vector<Tally>> tallies;
  tallies.reserve(blocks.size());
  for (const BlockDef& block : blocks) tallies.emplace_back(block.items.size());
  // One pass over the draws; each touches only the items it hits.
  for (std::size_t i = 0; i < total; ++i) {
    const int number = draws[first + i].number;
    // The number indexes the hit tables below, so it is checked first.
    if (number < 0 || number >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(number) + " 不在 0–999 之间。");
    const auto at = static_cast<long long>(i);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (std::int16_t item : blocks[b].hits[static_cast<std::size_t>(number)]) {
        if (item < 0) break;
        Tally& t = tallies[b][static_cast<std::size_t>(item)];
        // The gap and the run both compare with the previous hit, so `last_hit` may change only
        // after them.
        t.max_gap = std::max(t.max_gap, at - t.last_hit - 1);
        t.run = t.last_hit == at - 1 && t.count > 0 ? t.run + 1 : 1;
        t.max_run = std::max(t.max_run, t.run);
        t.last_hit = at;
        ++t.count;
      }
    }
  }

  HistoryStats out;
  out.draws = static_cast<long long>(total);
  out.blocks.reserve(blocks.size() + relation_catalogue().size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    StatBlock block{blocks[b].id, blocks[b].title, std::nullopt, blocks[b].items};
    for (std::size_t k = 0; k < block.items.size(); ++k)
      finish(block.items[k], tallies[b][k], out.draws);
    out.blocks.push_back(std::move(block));
  }
  for (const RelationBlockDef& def : relation_catalogue()) {
    StatBlock block{def.id, def.title, 0, def.items};
    std::vector<Tally> tally(block.items.size());
    // Counts just the draws that have a usable reference. A draw without one is neither a miss nor
    // the end of a run.
    long long at = 0;
    for (std::size_t i = first; i < draws.size(); ++i) {
      const Draw& draw = draws[i];
      Reference ref;
      if (!draw.trial.empty()) ref.trial = number_index(draw.trial);
      // `i` indexes the whole list, so the first draw of a shortened window still finds its
      // predecessor outside it.
      if (i > 0) ref.previous = draws[i - 1].number;
      const int b = ref.of(def.test.ref);
      if (b < 0 || b >= kNumberCount) continue;
      const auto item = static_cast<std::size_t>(relation_value(def.test.metric, draw.number, b));
      // A value beyond the listed options credits no item, yet the draw still counts and so is a
      // miss for all of them.
      if (item < tally.size()) {
        Tally& t = tally[item];
        t.max_gap = std::max(t.max_gap, at - t.last_hit - 1);
        t.run = t.last_hit == at - 1 && t.count > 0 ? t.run + 1 : 1;
        t.max_run = std::max(t.max_run, t.run);
        t.last_hit = at;
        ++t.count;
      }
      ++at;
    }
    block.draws = at;
    for (std::size_t k = 0; k < block.items.size(); ++k) finish(block.items[k], tally[k], at);
    out.blocks.push_back(std::move(block));
  }
  return out;
}

}  // namespace

HistoryStats history_stats(const std::vector<Draw>& draws, long long last) {
  return guarded("统计请求", [&] { return run(draws, last); });
}

HistoryStats history_stats(const json& request) {
  return guarded("统计请求", [&] {
    if (!request.is_object()) throw EngineError("统计请求不是一个 JSON 对象。");
    const std::vector<Draw> draws = read_draws(read_list(request, "draws"));
    return run(draws, read_last(request));
  });
}

json to_json(const HistoryStats& stats) {
  json blocks = json::array();
  for (const StatBlock& block : stats.blocks) {
    json items = json::array();
    for (const StatItem& item : block.items) {
      json one = json::object();
      one["value"] = item.value;
      one["label"] = item.label;
      // A set `draws` marks a relation block, whose items cannot be tied to a fixed set of
      // numbers.
      one["numbers"] = block.draws ? json(nullptr) : json(item.numbers);
      one["count"] = item.count;
      one["current"] = item.current;
      one["max_miss"] = item.max_miss;
      one["average_miss"] = item.average_miss;
      one["ratio"] = item.ratio ? json(*item.ratio) : json(nullptr);
      one["run"] = item.run;
      one["max_run"] = item.max_run;
      one["heat"] = item.heat;
      items.push_back(std::move(one));
    }
    json out_block = json::object();
    out_block["id"] = block.id;
    out_block["title"] = block.title;
    if (block.draws) out_block["draws"] = *block.draws;
    out_block["items"] = std::move(items);
    blocks.push_back(std::move(out_block));
  }
  json out = json::object();
  out["draws"] = stats.draws;
  out["blocks"] = std::move(blocks);
  return out;
}

}  // namespace engine

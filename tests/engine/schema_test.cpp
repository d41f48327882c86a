/*
 * Pins the catalogue returned by engine::schema() to literal expectations: page and block order,
 * titles, hints, defaults, rules and options. Some tests read the C++ structs directly, flattening
 * lists into space-separated strings so that one comparison covers content and order. Others look
 * a block up by id in the JSON form, where absent keys and key order can be checked too. One test
 * ties the catalogue to the values computed for the number records, so both have to change
 * together. The tests share only read-only data and can run in any order.
 */
#include "engine/schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/numbers.h"

namespace {

using engine::json;

// The space is added only once out holds text, so there is none at either end: blocks pos2, any2
// and split give "pos2 any2 split", and a page without blocks gives an empty string.
std::string ids_of(const engine::SchemaPage& page) {
  std::string out;
  for (const auto& block : page.blocks) out += (out.empty() ? "" : " ") + block.id;
  return out;
}

std::string values_of(const std::vector<engine::SchemaOption>& options) {
  std::string out;
  for (const auto& option : options) out += (out.empty() ? "" : " ") + option.value;
  return out;
}

std::string labels_of(const std::vector<engine::SchemaOption>& options) {
  std::string out;
  for (const auto& option : options) out += (out.empty() ? "" : " ") + option.label;
  return out;
}

// Returns a copy of the first block with this id, searching pages in order.
json block_json(const std::string& id) {
  // Converted once, on the first call, and then shared by every lookup; it is const, so no test
  // can alter what a later one sees.
  static const json schema = engine::to_json(engine::schema());
  for (const auto& page : schema["pages"])
    for (const auto& block : page["blocks"])
      if (block["id"] == id) return block;
  // An unknown id becomes JSON null, which dumps as "null" and so fails a text comparison instead
  // of ending the search with an exception.
  return nullptr;
}

// The order is part of the expectation: moving a block within its page or to another page fails
// here, as does adding one without extending the table.
TEST(schema_test, pages_and_block_order) {
  struct Case {
    const char* id;
    const char* title;
    const char* blocks;
  };
  // clang-format off
  const Case cases[] = {
      {"common", "常规条件",
       "dan_bai dan_shi dan_ge kill_bai kill_shi kill_ge size_ratio odd_ratio prime_ratio ac dan "
       "shama tail_keep tail_kill span_keep span_kill mx mid mn group_keep group_kill"},
      {"sum", "和值设定",
       "sum ht hu tu hd hdu td hp hpu tp odd_sum even_sum big_sum small_sum prime_sum comp_sum"},
      {"shape", "形态设定", "bms road dx jo zh yy zq shape6 trend"},
      {"pair", "两码设定", "pos2 any2 split"},
      {"break", "断组", "break"},
      {"danmatch", "胆码匹配", "dan_count"},
      {"fushi", "复式匹配", "fushi kill_fushi"},
      {"relation", "关系设定",
       "trial_same trial_place trial_sum_diff trial_span_diff prev_same prev_place prev_sum_diff "
       "prev_span_diff"},
  };
  // clang-format on
  const auto& schema = engine::schema();
  // Has to be an ASSERT: with more pages than table rows, the loop below would read past the end
  // of cases.
  ASSERT_EQ(schema.pages.size(), std::size(cases));
  for (std::size_t i = 0; i < schema.pages.size(); ++i) {
    EXPECT_EQ(schema.pages[i].id, cases[i].id);
    EXPECT_EQ(schema.pages[i].title, cases[i].title);
    EXPECT_EQ(ids_of(schema.pages[i]), cases[i].blocks);
  }
}

// Whole blocks as the desktop program receives them, keys in their fixed order.
TEST(schema_test, block_json) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"dan_bai",
       R"({"id":"dan_bai","title":"百位定胆","kind":"text","placeholder":"如 012","rule":{"type":"pos_keep","pos":0}})"},
      {"kill_ge",
       R"({"id":"kill_ge","title":"个位杀码","kind":"text","placeholder":"这些数字必不出在个位","rule":{"type":"pos_kill","pos":2}})"},
      {"size_ratio",
       R"({"id":"size_ratio","title":"大小数比","kind":"checks","hint":"大=5–9，小=0–4，写为大数个数:小数个数","default":"none","rule":{"type":"code","metric":"size_ratio"},"options":[{"value":"0:3","label":"0:3"},{"value":"1:2","label":"1:2"},{"value":"2:1","label":"2:1"},{"value":"3:0","label":"3:0"}]})"},
      {"ac",
       R"({"id":"ac","title":"AC值","kind":"checks","hint":"1=两两差全相等（豹子）；2=恰有两个两两差相等；3=三个两两差都不同","default":"none","rule":{"type":"code","metric":"ac"},"options":[{"value":"1","label":"1"},{"value":"2","label":"2"},{"value":"3","label":"3"}]})"},
      {"dan",
       R"({"id":"dan","title":"胆码","kind":"text","hint":"填写的每个数字都要出现","placeholder":"如 168","rule":{"type":"dan"}})"},
      {"shama",
       R"({"id":"shama","title":"杀码","kind":"text","hint":"填写的数字都不能出现","placeholder":"如 09","rule":{"type":"kill"}})"},
      {"group_keep",
       R"({"id":"group_keep","title":"定组选号码","kind":"text","placeholder":"如 123 112 000，组选不看顺序","rule":{"type":"group_keep"}})"},
      {"split",
       R"({"id":"split","title":"分解式","kind":"split","hint":"组六按从小到大，左分解=中-小，右分解=大-中"})"},
      {"kill_fushi", R"({"id":"kill_fushi","title":"杀垃圾复式","kind":"kill_fushi"})"},
      {"trial_same",
       R"({"id":"trial_same","title":"试机号同号","kind":"checks","default":"all","rule":{"type":"relation","ref":"trial","metric":"same"},"options":[{"value":"0","label":"0"},{"value":"1","label":"1"},{"value":"2","label":"2"},{"value":"3","label":"3"}]})"},
      {"shape6",
       R"({"id":"shape6","title":"组选形态","kind":"checks","hint":"顺子、半顺、杂六只在组六里区分。顺子含 019、089 这类连号","default":"all","rule":{"type":"code","metric":"shape"},"options":[{"value":"bao","label":"豹子"},{"value":"zu3","label":"组三"},{"value":"shun","label":"顺子"},{"value":"ban","label":"半顺"},{"value":"za","label":"杂六"}]})"},
      {"trend",
       R"({"id":"trend","title":"顺势形态","kind":"checks","default":"all","rule":{"type":"code","metric":"trend"},"options":[{"value":"tu","label":"凸型号"},{"value":"ao","label":"凹型号"},{"value":"ping","label":"平行号"},{"value":"up","label":"上山号"},{"value":"down","label":"下山号"}]})"},
  };
  // clang-format on
  for (const auto& [id, expected] : cases) EXPECT_EQ(block_json(id).dump(), expected) << id;
}

// Covers checks blocks whose rule has just a type and a metric. The same metric may serve two
// blocks that differ in rule type, as tail does for tail_keep and tail_kill.
TEST(schema_test, check_blocks) {
  struct Case {
    const char* id;
    const char* title;
    const char* hint;  // nullptr: none
    const char* default_;
    const char* type;
    const char* metric;
    // Both ends are inclusive and follow from three digits of 0 to 9: a sum of two digits reaches
    // 9 + 9 = 18, a sum of three reaches 27, and a difference or last digit stays within 9.
    int first, last;  // numeric options; -1 when the options are not numeric
  };
  // clang-format off
  const Case cases[] = {
      {"tail_keep", "定合尾", "三个数字之和的个位", "none", "metric", "tail", 0, 9},
      {"tail_kill", "杀合尾", nullptr, "none", "metric_kill", "tail", 0, 9},
      {"span_keep", "定跨度", "最大数减最小数", "none", "metric", "span", 0, 9},
      {"span_kill", "杀跨度", nullptr, "none", "metric_kill", "span", 0, 9},
      {"mx", "最大号码", nullptr, "none", "metric", "mx", 0, 9},
      {"mid", "中间号码", nullptr, "none", "metric", "mid", 0, 9},
      {"mn", "最小号码", nullptr, "none", "metric", "mn", 0, 9},
      {"sum", "和值", "三个数字相加", "all", "metric", "sum", 0, 27},
      {"ht", "百十和", "百位 + 十位", "all", "metric", "ht", 0, 18},
      {"hu", "百个和", "百位 + 个位", "all", "metric", "hu", 0, 18},
      {"tu", "十个和", "十位 + 个位", "all", "metric", "tu", 0, 18},
      {"hd", "百十差", "百位与十位之差的绝对值", "all", "metric", "hd", 0, 9},
      {"hdu", "百个差", "百位与个位之差的绝对值", "all", "metric", "hdu", 0, 9},
      {"td", "十个差", "十位与个位之差的绝对值", "all", "metric", "td", 0, 9},
      {"hp", "百十积", "百位与十位之积的个位", "all", "metric", "hp", 0, 9},
      {"hpu", "百个积", "百位与个位之积的个位", "all", "metric", "hpu", 0, 9},
      {"tp", "十个积", "十位与个位之积的个位", "all", "metric", "tp", 0, 9},
      {"odd_sum", "奇数和", "奇数 1 3 5 7 9 相加", "all", "metric", "odd_sum", 0, 27},
      {"even_sum", "偶数和", "偶数 0 2 4 6 8 相加", "all", "metric", "even_sum", 0, 27},
      {"big_sum", "大数和", "大数 5–9 相加", "all", "metric", "big_sum", 0, 27},
      {"small_sum", "小数和", "小数 0–4 相加", "all", "metric", "small_sum", 0, 27},
      {"prime_sum", "质数和", "质数 1 2 3 5 7 相加", "all", "metric", "prime_sum", 0, 27},
      {"comp_sum", "合数和", "合数 0 4 6 8 9 相加", "all", "metric", "comp_sum", 0, 27},
      {"odd_ratio", "奇偶数比", "奇数:偶数", "none", "code", "odd_ratio", -1, -1},
      {"prime_ratio", "质合数比", "质=1 2 3 5 7，合=0 4 6 8 9", "none", "code", "prime_ratio", -1,
       -1},
      {"bms", "大中小", "大=7–9，中=3–6，小=0–2", "all", "code", "bms", -1, -1},
      {"road", "012路", "0=0 3 6 9，1=1 4 7，2=2 5 8", "all", "code", "road", -1, -1},
      {"dx", "大小", "大=5–9，小=0–4，按百十个位置", "all", "code", "dx", -1, -1},
      {"jo", "奇偶", nullptr, "all", "code", "jo", -1, -1},
      {"zh", "质合", "质=1 2 3 5 7，合=0 4 6 8 9", "all", "code", "zh", -1, -1},
      {"yy", "阴阳", "阳=1 2 5 8 9，阴=0 3 4 6 7", "all", "code", "yy", -1, -1},
      {"zq", "直曲", "直=1 2 4 5 7，曲=0 3 6 8 9", "all", "code", "zq", -1, -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Being const, block cannot gain a key through operator[], so reading one key never disturbs
    // the later checks for absent keys.
    const json block = block_json(c.id);
    EXPECT_EQ(block["title"], c.title);
    EXPECT_EQ(block["kind"], "checks");
    // A missing hint reads as null on the left and a nullptr in the table becomes null on the
    // right, so the one comparison also fails when a hint appears where none is expected.
    EXPECT_EQ(block.value("hint", json()), c.hint ? json(c.hint) : json());
    EXPECT_FALSE(block.contains("placeholder"));
    EXPECT_EQ(block["default"], c.default_);
    // Compares the whole object, so an additional key in the rule fails as well.
    EXPECT_EQ(block["rule"], (json{{"type", c.type}, {"metric", c.metric}}));
    // Rows with -1 have text options, which pattern_options and code_options_are_feature_values
    // check instead.
    if (c.first >= 0) {
      json expected = json::array();
      // Values are strings, not JSON numbers: the range 0 to 9 gives ten objects, from "0" to "9",
      // with label equal to value.
      for (int i = c.first; i <= c.last; ++i)
        expected.push_back({{"value", std::to_string(i)}, {"label", std::to_string(i)}});
      EXPECT_EQ(block["options"], expected);
    }
  }
}

// Each metric appears once against trial and once against previous, with the same range for both.
TEST(schema_test, relation_blocks) {
  struct Case {
    const char* id;
    const char* title;
    const char* ref;
    const char* metric;
    // Options run from 0 to this number inclusive. Three digits allow at most 3 matches, two sums
    // differ by at most 27 - 0 = 27, and two spans by at most 9.
    int last;
  };
  // clang-format off
  const Case cases[] = {
      {"trial_same", "试机号同号", "trial", "same", 3},
      {"trial_place", "试机号对位", "trial", "place", 3},
      {"trial_sum_diff", "试机号和值差", "trial", "sum_diff", 27},
      {"trial_span_diff", "试机号跨度差", "trial", "span_diff", 9},
      {"prev_same", "上期同号", "previous", "same", 3},
      {"prev_place", "上期对位", "previous", "place", 3},
      {"prev_sum_diff", "上期和值差", "previous", "sum_diff", 27},
      {"prev_span_diff", "上期跨度差", "previous", "span_diff", 9},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const json block = block_json(c.id);
    EXPECT_EQ(block["title"], c.title);
    EXPECT_EQ(block["kind"], "checks");
    EXPECT_FALSE(block.contains("hint"));
    EXPECT_EQ(block["default"], "all");
    // Comparing the dumped text makes the key order type, ref, metric count, not just the
    // contents.
    EXPECT_EQ(block["rule"].dump(),
              json({{"type", "relation"}, {"ref", c.ref}, {"metric", c.metric}}).dump());
    json expected = json::array();
    for (int i = 0; i <= c.last; ++i)
      expected.push_back({{"value", std::to_string(i)}, {"label", std::to_string(i)}});
    EXPECT_EQ(block["options"], expected);
  }
}

// Each option describes three positions, so two classes give 2 * 2 * 2 = 8 patterns and three
// classes give 27. The direction is fixed too: dx, jo and zh run down from 111, yy and zq up from
// 000.
TEST(schema_test, pattern_options) {
  struct Case {
    const char* id;
    // Runs parallel to labels: the second dx value, 110, belongs to the second label, 大大小.
    // Changing the order of one list means changing the other.
    const char* values;
    const char* labels;
  };
  // clang-format off
  const Case cases[] = {
      {"dx", "111 110 101 100 011 010 001 000",
       "大大大 大大小 大小大 大小小 小大大 小大小 小小大 小小小"},
      {"jo", "111 110 101 100 011 010 001 000",
       "奇奇奇 奇奇偶 奇偶奇 奇偶偶 偶奇奇 偶奇偶 偶偶奇 偶偶偶"},
      {"zh", "111 110 101 100 011 010 001 000",
       "质质质 质质合 质合质 质合合 合质质 合质合 合合质 合合合"},
      {"yy", "000 001 010 011 100 101 110 111",
       "阴阴阴 阴阴阳 阴阳阴 阴阳阳 阳阴阴 阳阴阳 阳阳阴 阳阳阳"},
      {"zq", "000 001 010 011 100 101 110 111",
       "曲曲曲 曲曲直 曲直曲 曲直直 直曲曲 直曲直 直直曲 直直直"},
      {"bms",
       "333 332 331 323 322 321 313 312 311 233 232 231 223 222 221 213 212 211 133 132 131 123 "
       "122 121 113 112 111",
       "大大大 大大中 大大小 大中大 大中中 大中小 大小大 大小中 大小小 中大大 中大中 中大小 中中大 "
       "中中中 中中小 中小大 中小中 中小小 小大大 小大中 小大小 小中大 小中中 小中小 小小大 小小中 "
       "小小小"},
      {"road",
       "000 001 002 010 011 012 020 021 022 100 101 102 110 111 112 120 121 122 200 201 202 210 "
       "211 212 220 221 222",
       "000 001 002 010 011 012 020 021 022 100 101 102 110 111 112 120 121 122 200 201 202 210 "
       "211 212 220 221 222"},
  };
  // clang-format on
  for (const auto& page : engine::schema().pages)
    for (const auto& block : page.blocks)
      for (const auto& c : cases)
        if (block.id == c.id) {
          // Dereferencing options relies on every block named in the table having them. That the
          // ids exist at all is pinned by pages_and_block_order.
          EXPECT_EQ(values_of(*block.options), c.values) << c.id;
          EXPECT_EQ(labels_of(*block.options), c.labels) << c.id;
        }
}

// Every option of a text-valued measure must be a value that some number has,
// or the check box could never match.
TEST(schema_test, code_options_are_feature_values) {
  for (const auto& page : engine::schema().pages)
    for (const auto& block : page.blocks) {
      // Rule is tested for presence first because blocks such as split have none. Rules of other
      // types are skipped, since their options are numeric ranges checked above.
      if (!block.rule || (*block.rule)["type"] != "code") continue;
      const std::string metric = (*block.rule)["metric"];
      // The set collapses repeats over all records, leaving the distinct texts the metric can
      // produce; for ac these must be "1", "2" and "3".
      std::set<std::string> seen;
      // A record without a value for the metric, or with one that is not a string, adds nothing.
      for (const auto& record : engine::feat())
        if (const auto value = engine::metric_value(record, metric))
          if (const auto* text = std::get_if<std::string>(&*value)) seen.insert(*text);
      // Equal sizes together with the membership check below work in both directions: no option
      // lacks a number, and, with distinct options, no computed value lacks a check box.
      ASSERT_EQ(seen.size(), block.options->size()) << block.id;
      for (const auto& option : *block.options)
        EXPECT_TRUE(seen.count(option.value)) << block.id << " " << option.value;
    }
}

// These blocks use their own id as kind. Hint is not among the forbidden keys because split
// carries one.
TEST(schema_test, blocks_without_template) {
  for (const char* id : {"pos2", "any2", "split", "break", "dan_count", "fushi", "kill_fushi"}) {
    const json block = block_json(id);
    EXPECT_EQ(block["kind"], id);
    for (const char* key : {"placeholder", "default", "rule", "options"})
      EXPECT_FALSE(block.contains(key)) << id << " " << key;
  }
}

// _opts includes both ends and yields nothing for a reversed range. _pattern_opts varies the last
// position fastest.
TEST(schema_test, option_helpers) {
  EXPECT_EQ(values_of(engine::_opts(0, 3)), "0 1 2 3");
  EXPECT_EQ(labels_of(engine::_opts(9, 11)), "9 10 11");
  EXPECT_TRUE(engine::_opts(3, 2).empty());
  const auto options = engine::_pattern_opts({{"a", "甲"}, {"b", "乙"}});
  EXPECT_EQ(values_of(options), "aaa aab aba abb baa bab bba bbb");
  // Index 3 is 011 in binary, so the pattern is a, b, b and the label joins 甲, 乙 and 乙.
  EXPECT_EQ(options[3].label, "甲乙乙");
}

// Comparing addresses shows that both calls return the same object; equal copies would not pass.
TEST(schema_test, one_catalogue_for_every_caller) {
  const engine::ConditionSchema& first = engine::schema();
  const engine::ConditionSchema& second = engine::schema();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.pages.size(), 8u);
  EXPECT_EQ(second.pages[0].blocks[0].title, "百位定胆");
}

}  // namespace

#include "engine/stat_choice.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/error.h"
#include "engine/record.h"
#include "engine/schema.h"

using engine::json;

namespace {

struct Found {
  const engine::SchemaPage* page = nullptr;
  const engine::SchemaBlock* block = nullptr;
};

Found find_block(const std::string& id) {
  for (const auto& page : engine::schema().pages)
    for (const auto& block : page.blocks)
      if (block.id == id) return {&page, &block};
  throw std::runtime_error("no block " + id);
}

// A rule as the editors write it, from "id: values" (a checks block, values apart), "id:
// text" (a text block) or "id off: …" (not active).
json rule_of(const std::string& written) {
  const std::size_t colon = written.find(':');
  std::string id = written.substr(0, colon);
  std::string rest = written.substr(colon + 1);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  bool active = true;
  if (id.size() > 4 && id.substr(id.size() - 4) == " off") {
    id.resize(id.size() - 4);
    active = false;
  }
  const engine::SchemaBlock& block = *find_block(id).block;
  json rule = *block.rule;
  rule["id"] = block.id;
  rule["title"] = block.title;
  rule["active"] = active;
  rule["soft"] = false;
  if (block.kind == "checks") {
    json values = json::array();
    std::istringstream words(rest);
    for (std::string word; words >> word;) values.push_back(word);
    rule["values"] = values;
  } else {
    rule["text"] = rest;
  }
  return rule;
}

// The page list of a shrink request whose only rule is `written` (none when empty).
json pages_with(const std::string& written) {
  if (written.empty()) return json::array();
  const json rule = rule_of(written);
  const engine::SchemaPage& page = *find_block(rule["id"]).page;
  return json::array({json{{"id", page.id}, {"title", page.title}, {"rules", {rule}}}});
}

// The rule `id` of a page record, written as rule_of reads it.
std::string written(const json& page, const std::string& id) {
  for (const json& rule : page["rules"]) {
    if (rule["id"] != id) continue;
    const std::string head = id + (engine::read_bool(rule, "active", true) ? ": " : " off: ");
    if (rule.contains("text")) return head + rule["text"].get<std::string>();
    std::string values;
    for (const json& value : rule["values"]) {
      // Appended in two steps: GCC 12 at -O3 warns of an overflow in "" + text.
      if (!values.empty()) values += ' ';
      values += engine::value_text(value);
    }
    return head + values;
  }
  return id + " absent";
}

}  // namespace

TEST(stat_choice_test, choices_become_conditions) {
  struct Case {
    const char* block;
    std::vector<std::string> values;
    bool keep;
    const char* before;
    // The rule changed, as `written` gives it; nullptr for a refusal, whose message is `said`.
    const char* after;
    const char* said;
  };
  const std::vector<std::string> digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const std::vector<std::string> trends{"tu", "ao", "ping", "up", "down"};
  // clang-format off
  const Case cases[] = {
      // Digits go into the place's 定胆 or 杀码, or into 胆码 and 杀码; each digit once, in order.
      {"dan_bai", {"1", "2"}, true, "", "dan_bai: 12", "百位：已保留 1 2（百位定胆）"},
      {"dan_bai", {"3", "1", "3"}, true, "", "dan_bai: 13", "百位：已保留 1 3（百位定胆）"},
      {"dan_bai", {"2", "3"}, true, "dan_bai: 12", "dan_bai: 123", "百位：已保留 2 3（百位定胆）"},
      {"dan_bai", {"3"}, false, "", "kill_bai: 3", "百位：已排除 3（百位杀码）"},
      {"dan_shi", {"0"}, true, "", "dan_shi: 0", "十位：已保留 0（十位定胆）"},
      {"dan_ge", {"9", "5"}, false, "kill_ge: 1", "kill_ge: 159", "个位：已排除 5 9（个位杀码）"},
      {"dan", {"0"}, false, "", "shama: 0", "号码分布：已排除 0（杀码）"},
      {"dan", {"4", "5", "6", "7"}, true, "", "dan: 4567",
       "号码分布：已保留 4 5 6 7（胆码）；这样这一条件一注也不留"},
      {"dan_bai", {"1"}, true, "dan_bai: 1", nullptr,
       "百位：所选的 1 在「百位定胆」里已经是这样，条件没有改动。"},
      {"dan", {"0"}, false, "shama: 0", nullptr,
       "号码分布：所选的 0 在「杀码」里已经是这样，条件没有改动。"},

      // Blocks that start all checked: 保留 leaves only the chosen, 排除 unchecks them.
      {"sum", {"10", "11"}, true, "", "sum: 10 11", "和值：已保留 10 11（和值设定）"},
      {"hd", {"0"}, false, "", "hd: 1 2 3 4 5 6 7 8 9", "百十差：已排除 0（和值设定）"},
      {"hd", {"2", "3"}, true, "hd: 1 2", "hd: 2 3", "百十差：已保留 2 3（和值设定）"},
      {"hd", {"0", "1"}, false, "hd: 1 2", "hd: 2", "百十差：已排除 0 1（和值设定）"},
      // Not active: the window shows every box checked, whatever the values say.
      {"hd", {"5"}, false, "hd off: 5", "hd: 0 1 2 3 4 6 7 8 9", "百十差：已排除 5（和值设定）"},
      {"hd", {"0"}, false, "hd: 1 2", nullptr,
       "百十差：所选的 0 在「和值设定」里已经是这样，条件没有改动。"},
      {"trend", trends, true, "", nullptr,
       "顺势形态：所选的 凸型号 凹型号 平行号 上山号 下山号 在「形态设定」里已经是这样，"
       "条件没有改动。"},
      {"trend", trends, false, "", "trend: ",
       "顺势形态：已排除 凸型号 凹型号 平行号 上山号 下山号（形态设定）；这样这一条件一注也不留"},

      // Blocks that start unchecked: 保留 checks; 排除 unchecks, or checks all the others
      // when nothing was checked.
      {"size_ratio", {"2:1"}, true, "", "size_ratio: 2:1", "大小数比：已保留 2:1（常规条件）"},
      {"size_ratio", {"2:1"}, true, "size_ratio: 0:3", "size_ratio: 0:3 2:1",
       "大小数比：已保留 2:1（常规条件）"},
      {"ac", {"1"}, false, "ac: 1 2", "ac: 2", "AC值：已排除 1（常规条件）"},
      {"ac", {"1"}, false, "", "ac: 2 3",
       "AC值：已排除 1（常规条件）；原来一项都没勾，已改为勾选其余各项"},
      {"ac", {"1"}, false, "ac: 2", nullptr,
       "AC值：所选的 1 在「常规条件」里已经是这样，条件没有改动。"},
      {"ac", {"1", "2", "3"}, false, "", nullptr,
       "AC值：所选的 1 2 3 在「常规条件」里已经是这样，条件没有改动。"},
      {"ac", {"2"}, true, "ac: 2", nullptr,
       "AC值：所选的 2 在「常规条件」里已经是这样，条件没有改动。"},

      // 定合尾 and 定跨度: 排除 goes to their kill blocks.
      {"tail_keep", {"3"}, true, "", "tail_keep: 3", "定合尾：已保留 3（常规条件）"},
      {"tail_keep", {"3"}, false, "", "tail_kill: 3", "定合尾：已排除 3（杀合尾）"},
      {"tail_keep", {"3"}, false, "tail_kill: 3", nullptr,
       "定合尾：所选的 3 在「杀合尾」里已经是这样，条件没有改动。"},
      {"span_keep", digits, false, "", "span_kill: 0 1 2 3 4 5 6 7 8 9",
       "定跨度：已排除 0 1 2 3 4 5 6 7 8 9（杀跨度）；这样这一条件一注也不留"},

      // 形态 goes to 组选形态, where 组六 is 顺子, 半顺 and 杂六.
      {"kind", {"zu6"}, false, "", "shape6: bao zu3", "形态：已排除 组六（组选形态）"},
      {"kind", {"zu6", "bao"}, true, "", "shape6: bao shun ban za",
       "形态：已保留 豹子 组六（组选形态）"},
      {"kind", {"bao"}, false, "shape6: zu3", nullptr,
       "形态：所选的 豹子 在「组选形态」里已经是这样，条件没有改动。"},

      // Nothing to choose from.
      {"sum", {}, true, "", nullptr, "请先在表里选中一行或几行。"},
      {"sums", {"1"}, true, "", nullptr, "遗漏统计里没有「sums」这一项。"},
      {"sum", {"28"}, true, "", nullptr, "「和值」里没有选项“28”。"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + (c.keep ? "keep" : "exclude") + " | " + c.before);
    const engine::StatChoice choice{c.block, c.values, c.keep, pages_with(c.before)};
    if (c.after == nullptr) {
      try {
        engine::choose_condition(choice);
        ADD_FAILURE() << "no refusal";
      } catch (const engine::EngineError& e) {
        EXPECT_EQ(std::string(e.what()), c.said);
      }
      continue;
    }
    const engine::ChosenCondition chosen = engine::choose_condition(choice);
    const std::string id = std::string(c.after).substr(0, std::string(c.after).find(':'));
    EXPECT_EQ(chosen.page, find_block(id).page->id);
    EXPECT_EQ(chosen.record["id"], chosen.page);
    EXPECT_EQ(written(chosen.record, id), c.after);
    EXPECT_EQ(chosen.said, c.said);
  }
}

TEST(stat_choice_test, the_rest_of_the_page_stays_as_given) {
  json page = {{"id", "common"},
               {"title", "常规条件"},
               {"enabled", false},
               {"join_global", false},
               {"tol_min", 1},
               {"tol_max", "2"},
               {"rules", {rule_of("ac: 3"), rule_of("dan_bai: 7"), rule_of("size_ratio: 1:2")}}};
  page["rules"][2]["soft"] = true;
  // A page given twice is its last record; other pages pass untouched.
  const json pages = {json{{"id", "common"}, {"rules", {rule_of("ac: 1")}}}, page,
                      json{{"id", "sum"}, {"rules", {rule_of("sum: 1")}}}};
  const engine::ChosenCondition chosen =
      engine::choose_condition({"size_ratio", {"0:3"}, true, pages});
  json expected = page;
  expected["rules"][2]["values"] = {"0:3", "1:2"};
  EXPECT_EQ(chosen.record, expected);

  // A rule the page lacks is added to it.
  const engine::ChosenCondition added = engine::choose_condition({"dan_ge", {"4"}, true, pages});
  expected = page;
  expected["rules"].push_back(rule_of("dan_ge: 4"));
  EXPECT_EQ(added.record, expected);
}

TEST(stat_choice_test, a_page_not_given_is_at_its_defaults) {
  const engine::ChosenCondition chosen =
      engine::choose_condition({"tail_keep", {"5"}, false, json::array()});
  const engine::SchemaPage& page = engine::schema().pages[0];
  ASSERT_EQ(chosen.page, page.id);
  const json& record = chosen.record;
  EXPECT_EQ(record["title"], "常规条件");
  EXPECT_EQ(record["enabled"], true);
  EXPECT_EQ(record["join_global"], true);
  EXPECT_EQ(record["tol_min"], 0);
  EXPECT_EQ(record["tol_max"], 0);
  // Every block of the page, in order, at its defaults but the one changed.
  ASSERT_EQ(record["rules"].size(), page.blocks.size());
  for (std::size_t i = 0; i < page.blocks.size(); ++i) {
    const json& rule = record["rules"][i];
    EXPECT_EQ(rule["id"], page.blocks[i].id);
    EXPECT_EQ(rule["active"], page.blocks[i].id == "tail_kill") << page.blocks[i].id;
  }
  EXPECT_EQ(written(record, "tail_kill"), "tail_kill: 5");
  EXPECT_EQ(written(record, "dan"), "dan off: ");
  EXPECT_EQ(record["rules"][6], (json{{"type", "code"},
                                      {"metric", "size_ratio"},
                                      {"id", "size_ratio"},
                                      {"title", "大小数比"},
                                      {"active", false},
                                      {"soft", false},
                                      {"values", json::array()}}));

  // A page that starts all checked starts with every value.
  const engine::ChosenCondition sums = engine::choose_condition({"ht", {"0"}, false, nullptr});
  EXPECT_EQ(written(sums.record, "sum"),
            "sum off: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 "
            "19 20 21 22 23 24 25 26 27");
}

// The relation blocks of 关系设定 start all checked, as 和值 does; a relation rule keeps
// nothing only when no value is left.
TEST(stat_choice_test, relation_blocks) {
  struct Case {
    const char* block;
    std::vector<std::string> values;
    bool keep;
    const char* after;
    const char* said;
  };
  const Case cases[] = {
      {"trial_same", {"0"}, true, "trial_same: 0", "试机号同号：已保留 0（关系设定）"},
      {"prev_span_diff",
       {"0", "9"},
       false,
       "prev_span_diff: 1 2 3 4 5 6 7 8",
       "上期跨度差：已排除 0 9（关系设定）"},
      {"prev_place",
       {"0", "1", "2", "3"},
       false,
       "prev_place: ",
       "上期对位：已排除 0 1 2 3（关系设定）；这样这一条件一注也不留"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const engine::ChosenCondition chosen =
        engine::choose_condition({c.block, c.values, c.keep, json::array()});
    EXPECT_EQ(chosen.page, "relation");
    EXPECT_EQ(written(chosen.record, c.block), c.after);
    EXPECT_EQ(chosen.said, c.said);
  }
}

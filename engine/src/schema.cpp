/*
 * Builds the catalogue of condition pages for three-digit numbers and turns it into JSON. The page
 * builders fill pages through a few block helpers, which all start from plain_block and add a
 * default, a rule template and options where the kind of block has them. build_schema joins the
 * pages in display order, and schema() keeps the one finished catalogue for the life of the
 * program. Block ids double as lookup keys when a statistics row is turned into a condition, so
 * they must stay unique across pages and keep their spelling.
 */
#include "engine/schema.h"

#include <utility>

namespace engine {

// Both ends are included, and each number serves as its own label: _opts(1, 3) gives "1", "2",
// "3". A start above end gives an empty list.
std::vector<SchemaOption> _opts(int start, int end) {
  std::vector<SchemaOption> out;
  for (int i = start; i <= end; ++i) out.push_back({std::to_string(i), std::to_string(i)});
  return out;
}

// Forms every ordered triple of symbols, so three symbols give 27 options and two give 8. The
// first position changes slowest. Value and label are joined in step: an alphabet that starts 3/大,
// 2/中 begins with "333"/大大大, then "332"/大大中.
std::vector<SchemaOption> _pattern_opts(
    const std::vector<std::pair<std::string, std::string>>& alphabet) {
  std::vector<SchemaOption> out;
  for (const auto& a : alphabet)
    for (const auto& b : alphabet)
      for (const auto& c : alphabet)
        out.push_back({a.first + b.first + c.first, a.second + b.second + c.second});
  return out;
}

namespace {

using Alphabet = std::vector<std::pair<std::string, std::string>>;

// The two halves must add up to the three digits of a number, so the second is derived from the
// first: "0:3", "1:2", "2:1", "3:0".
std::vector<SchemaOption> ratio_opts() {
  std::vector<SchemaOption> out;
  for (int i = 0; i <= 3; ++i) {
    std::string text = std::to_string(i) + ":" + std::to_string(3 - i);
    out.push_back({text, text});
  }
  return out;
}

// The first of each pair becomes the value stored in a rule and the second is only shown, so a
// label may be reworded freely while a value may not.
std::vector<SchemaOption> labelled(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<SchemaOption> out;
  for (const auto& [value, label] : list) out.push_back({value, label});
  return out;
}

// A template without the chosen values: default_rule copies it and adds "values" beside it. The
// type decides how the metric is used, for example "metric" to keep matches and "metric_kill" to
// drop them.
json metric_rule(const std::string& type, const std::string& metric) {
  return json{{"type", type}, {"metric", metric}};
}

// Position 0 is the hundreds digit, 1 the tens and 2 the units.
json pos_rule(const std::string& type, int pos) { return json{{"type", type}, {"pos", pos}}; }

// Sets only what every block has and leaves placeholder, default, rule and options untouched, so
// that each caller adds just the fields its kind needs.
SchemaBlock plain_block(std::string id, std::string title, std::string kind,
                        std::optional<std::string> hint = std::nullopt) {
  SchemaBlock block;
  block.id = std::move(id);
  block.title = std::move(title);
  block.kind = std::move(kind);
  block.hint = std::move(hint);
  return block;
}

// Carries a rule but neither a default nor options, since a text condition begins with empty text
// and is switched on by typing something.
SchemaBlock text_block(std::string id, std::string title, json rule,
                       std::optional<std::string> hint, std::string placeholder) {
  SchemaBlock block = plain_block(std::move(id), std::move(title), "text", std::move(hint));
  block.placeholder = std::move(placeholder);
  block.rule = std::move(rule);
  return block;
}

// The default is more than a starting look. With "all", every box ticked means no restriction;
// with "none", no box ticked means the same. PageRules::set_checked relies on this to decide
// whether the rule is active, so changing a block's default also changes what its ticks mean.
SchemaBlock checks_block(std::string id, std::string title, std::optional<std::string> hint,
                         std::string default_, json rule, std::vector<SchemaOption> options) {
  SchemaBlock block = plain_block(std::move(id), std::move(title), "checks", std::move(hint));
  block.default_ = std::move(default_);
  block.rule = std::move(rule);
  block.options = std::move(options);
  return block;
}

/// A numeric check-box block that starts with every box ticked.
SchemaBlock checks(const std::string& id, const std::string& title, const std::string& hint,
                   const std::string& metric, int start, int end,
                   const std::string& type = "metric") {
  return checks_block(id, title, hint, "all", metric_rule(type, metric), _opts(start, end));
}

// The blocks appear in the order they are added. The ids dan_bai, dan_shi, dan_ge and dan are
// paired by name with kill_bai, kill_shi, kill_ge and shama in choose_condition, so a rename has
// to be made in both places.
SchemaPage common_page() {
  const auto none = std::nullopt;
  SchemaPage page{"common", "常规条件", {}};
  auto& b = page.blocks;
  b.push_back(text_block("dan_bai", "百位定胆", pos_rule("pos_keep", 0), none, "如 012"));
  b.push_back(text_block("dan_shi", "十位定胆", pos_rule("pos_keep", 1), none, "如 345"));
  b.push_back(text_block("dan_ge", "个位定胆", pos_rule("pos_keep", 2), none, "如 678"));
  b.push_back(
      text_block("kill_bai", "百位杀码", pos_rule("pos_kill", 0), none, "这些数字必不出在百位"));
  b.push_back(
      text_block("kill_shi", "十位杀码", pos_rule("pos_kill", 1), none, "这些数字必不出在十位"));
  b.push_back(
      text_block("kill_ge", "个位杀码", pos_rule("pos_kill", 2), none, "这些数字必不出在个位"));
  // The value counts large digits first: 168 has 6 and 8 large and 1 small, which is "2:1".
  b.push_back(checks_block("size_ratio", "大小数比", "大=5–9，小=0–4，写为大数个数:小数个数",
                           "none", metric_rule("code", "size_ratio"), ratio_opts()));
  b.push_back(checks_block("odd_ratio", "奇偶数比", "奇数:偶数", "none",
                           metric_rule("code", "odd_ratio"), ratio_opts()));
  // Here 1 counts as prime and 0 as composite, unlike in ordinary arithmetic, so that each of the
  // ten digits falls in exactly one class.
  b.push_back(checks_block("prime_ratio", "质合数比", "质=1 2 3 5 7，合=0 4 6 8 9", "none",
                           metric_rule("code", "prime_ratio"), ratio_opts()));
  // Counts the distinct pairwise differences: 111 has only 0 and gives 1, 123 has 1, 1, 2 and
  // gives 2, 124 has 1, 2, 3 and gives 3.
  b.push_back(checks_block("ac", "AC值",
                           "1=两两差全相等（豹子）；2=恰有两个两两差相等；3=三个两两差都不同",
                           "none", metric_rule("code", "ac"), _opts(1, 3)));
  b.push_back(text_block("dan", "胆码", json{{"type", "dan"}}, "填写的每个数字都要出现", "如 168"));
  b.push_back(text_block("shama", "杀码", json{{"type", "kill"}}, "填写的数字都不能出现", "如 09"));
  // The last digit of the sum: 168 adds up to 15, so its tail is 5. Keeping and dropping are two
  // blocks over the same metric, and choose_condition moves from tail_keep to tail_kill when a
  // tail is to be excluded.
  b.push_back(checks_block("tail_keep", "定合尾", "三个数字之和的个位", "none",
                           metric_rule("metric", "tail"), _opts(0, 9)));
  b.push_back(checks_block("tail_kill", "杀合尾", none, "none", metric_rule("metric_kill", "tail"),
                           _opts(0, 9)));
  b.push_back(checks_block("span_keep", "定跨度", "最大数减最小数", "none",
                           metric_rule("metric", "span"), _opts(0, 9)));
  b.push_back(checks_block("span_kill", "杀跨度", none, "none", metric_rule("metric_kill", "span"),
                           _opts(0, 9)));
  b.push_back(
      checks_block("mx", "最大号码", none, "none", metric_rule("metric", "mx"), _opts(0, 9)));
  b.push_back(
      checks_block("mid", "中间号码", none, "none", metric_rule("metric", "mid"), _opts(0, 9)));
  b.push_back(
      checks_block("mn", "最小号码", none, "none", metric_rule("metric", "mn"), _opts(0, 9)));
  b.push_back(text_block("group_keep", "定组选号码", json{{"type", "group_keep"}}, none,
                         "如 123 112 000，组选不看顺序"));
  b.push_back(
      text_block("group_kill", "杀组选号码", json{{"type", "group_kill"}}, none, "如 456 889"));
  return page;
}

// Every block here starts with all boxes ticked, so each range has to reach the metric's largest
// value, or numbers above it would have no box.
SchemaPage sum_page() {
  SchemaPage page{"sum", "和值设定", {}};
  auto& b = page.blocks;
  // Three digits of at most 9 add up to 27, and two of them to 18, which sets the upper ends here
  // and in the next three blocks.
  b.push_back(checks("sum", "和值", "三个数字相加", "sum", 0, 27));
  b.push_back(checks("ht", "百十和", "百位 + 十位", "ht", 0, 18));
  b.push_back(checks("hu", "百个和", "百位 + 个位", "hu", 0, 18));
  b.push_back(checks("tu", "十个和", "十位 + 个位", "tu", 0, 18));
  b.push_back(checks("hd", "百十差", "百位与十位之差的绝对值", "hd", 0, 9));
  b.push_back(checks("hdu", "百个差", "百位与个位之差的绝对值", "hdu", 0, 9));
  b.push_back(checks("td", "十个差", "十位与个位之差的绝对值", "td", 0, 9));
  // Only the last digit of the product counts: 7 and 8 give 56, hence 6, so ten boxes are enough.
  b.push_back(checks("hp", "百十积", "百位与十位之积的个位", "hp", 0, 9));
  b.push_back(checks("hpu", "百个积", "百位与个位之积的个位", "hpu", 0, 9));
  b.push_back(checks("tp", "十个积", "十位与个位之积的个位", "tp", 0, 9));
  // The six class sums share the full range although some stop earlier: three even digits reach at
  // most 8 + 8 + 8 = 24, three small ones 4 + 4 + 4 = 12.
  b.push_back(checks("odd_sum", "奇数和", "奇数 1 3 5 7 9 相加", "odd_sum", 0, 27));
  b.push_back(checks("even_sum", "偶数和", "偶数 0 2 4 6 8 相加", "even_sum", 0, 27));
  b.push_back(checks("big_sum", "大数和", "大数 5–9 相加", "big_sum", 0, 27));
  b.push_back(checks("small_sum", "小数和", "小数 0–4 相加", "small_sum", 0, 27));
  b.push_back(checks("prime_sum", "质数和", "质数 1 2 3 5 7 相加", "prime_sum", 0, 27));
  b.push_back(checks("comp_sum", "合数和", "合数 0 4 6 8 9 相加", "comp_sum", 0, 27));
  return page;
}

// The first half of each alphabet entry is the symbol the rule compares, so it must agree with the
// codes of the metric: 123 has the bms code "112", shown as 小小中. The order of entries only sets
// the order of the boxes.
SchemaPage shape_page() {
  const Alphabet size_class{{"3", "大"}, {"2", "中"}, {"1", "小"}};
  const Alphabet road{{"0", "0"}, {"1", "1"}, {"2", "2"}};
  const Alphabet big_small{{"1", "大"}, {"0", "小"}};
  const Alphabet odd_even{{"1", "奇"}, {"0", "偶"}};
  const Alphabet prime_comp{{"1", "质"}, {"0", "合"}};
  const Alphabet yin_yang{{"0", "阴"}, {"1", "阳"}};
  const Alphabet curved_straight{{"0", "曲"}, {"1", "直"}};

  auto code_block = [](const std::string& id, const std::string& title,
                       std::optional<std::string> hint, const std::string& metric,
                       std::vector<SchemaOption> options) {
    return checks_block(id, title, std::move(hint), "all", metric_rule("code", metric),
                        std::move(options));
  };

  SchemaPage page{"shape", "形态设定", {}};
  auto& b = page.blocks;
  b.push_back(
      code_block("bms", "大中小", "大=7–9，中=3–6，小=0–2", "bms", _pattern_opts(size_class)));
  // The symbol is the digit's remainder after division by 3, so 147 becomes "111" and 036 becomes
  // "000".
  b.push_back(
      code_block("road", "012路", "0=0 3 6 9，1=1 4 7，2=2 5 8", "road", _pattern_opts(road)));
  b.push_back(
      code_block("dx", "大小", "大=5–9，小=0–4，按百十个位置", "dx", _pattern_opts(big_small)));
  b.push_back(code_block("jo", "奇偶", std::nullopt, "jo", _pattern_opts(odd_even)));
  b.push_back(
      code_block("zh", "质合", "质=1 2 3 5 7，合=0 4 6 8 9", "zh", _pattern_opts(prime_comp)));
  b.push_back(
      code_block("yy", "阴阳", "阳=1 2 5 8 9，阴=0 3 4 6 7", "yy", _pattern_opts(yin_yang)));
  b.push_back(
      code_block("zq", "直曲", "直=1 2 4 5 7，曲=0 3 6 8 9", "zq", _pattern_opts(curved_straight)));
  // The values shun, ban and za together make up 组六. choose_condition writes these three when the
  // statistics name the whole kind, so they have to stay in step with it.
  b.push_back(code_block(
      "shape6", "组选形态", "顺子、半顺、杂六只在组六里区分。顺子含 019、089 这类连号", "shape",
      labelled(
          {{"bao", "豹子"}, {"zu3", "组三"}, {"shun", "顺子"}, {"ban", "半顺"}, {"za", "杂六"}})));
  b.push_back(code_block("trend", "顺势形态", std::nullopt, "trend",
                         labelled({{"tu", "凸型号"},
                                   {"ao", "凹型号"},
                                   {"ping", "平行号"},
                                   {"up", "上山号"},
                                   {"down", "下山号"}})));
  return page;
}

SchemaPage relation_page() {
  // Options run from 0 to `end`, the largest value the comparison can reach: three matching
  // digits, a sum difference of 27 (000 against 999), or a span difference of 9.
  const auto relation = [](const std::string& id, const std::string& title, const std::string& ref,
                           const std::string& metric, int end) {
    return checks_block(id, title, std::nullopt, "all",
                        json{{"type", "relation"}, {"ref", ref}, {"metric", metric}},
                        _opts(0, end));
  };
  SchemaPage page{"relation", "关系设定", {}};
  auto& b = page.blocks;
  b.push_back(relation("trial_same", "试机号同号", "trial", "same", 3));
  b.push_back(relation("trial_place", "试机号对位", "trial", "place", 3));
  b.push_back(relation("trial_sum_diff", "试机号和值差", "trial", "sum_diff", 27));
  b.push_back(relation("trial_span_diff", "试机号跨度差", "trial", "span_diff", 9));
  b.push_back(relation("prev_same", "上期同号", "previous", "same", 3));
  b.push_back(relation("prev_place", "上期对位", "previous", "place", 3));
  b.push_back(relation("prev_sum_diff", "上期和值差", "previous", "sum_diff", 27));
  b.push_back(relation("prev_span_diff", "上期跨度差", "previous", "span_diff", 9));
  return page;
}

// locate takes the first block with a matching id in this page order, so a block id used twice
// would hide the later one. A page and a block may share an id, as "sum" does, because they are
// looked up separately.
ConditionSchema build_schema() {
  ConditionSchema out;
  out.pages.push_back(common_page());
  out.pages.push_back(sum_page());
  out.pages.push_back(shape_page());
  // These blocks have a kind of their own and no rule template, so default_page writes no rule
  // record for them.
  out.pages.push_back(SchemaPage{
      "pair",
      "两码设定",
      {plain_block("pos2", "定位两码", "pos2"), plain_block("any2", "任意两码", "any2"),
       plain_block("split", "分解式", "split", "组六按从小到大，左分解=中-小，右分解=大-中")}});
  out.pages.push_back(SchemaPage{"break", "断组", {plain_block("break", "断组", "break")}});
  out.pages.push_back(
      SchemaPage{"danmatch", "胆码匹配", {plain_block("dan_count", "胆码匹配", "dan_count")}});
  out.pages.push_back(SchemaPage{"fushi",
                                 "复式匹配",
                                 {plain_block("fushi", "复式匹配", "fushi"),
                                  plain_block("kill_fushi", "杀垃圾复式", "kill_fushi")}});
  out.pages.push_back(relation_page());
  return out;
}

}  // namespace

// Built on the first call and then shared. References and pointers into it stay valid until the
// program ends, which locate and PageRules depend on.
const ConditionSchema& schema() {
  static const ConditionSchema catalogue = build_schema();
  return catalogue;
}

json to_json(const ConditionSchema& schema) {
  // An explicit array, because a default json value is null: a catalogue without pages still
  // yields [].
  json pages = json::array();
  for (const auto& page : schema.pages) {
    json blocks = json::array();
    for (const auto& block : page.blocks) {
      json b = json::object();
      b["id"] = block.id;
      b["title"] = block.title;
      b["kind"] = block.kind;
      // Optional fields that are unset are left out rather than written as null, so a reader has
      // to test for the key. An options list that is set but empty is still written, as [].
      if (block.hint) b["hint"] = *block.hint;
      if (block.placeholder) b["placeholder"] = *block.placeholder;
      if (block.default_) b["default"] = *block.default_;
      if (block.rule) b["rule"] = *block.rule;
      if (block.options) {
        json options = json::array();
        for (const auto& option : *block.options)
          options.push_back(json{{"value", option.value}, {"label", option.label}});
        b["options"] = std::move(options);
      }
      blocks.push_back(std::move(b));
    }
    pages.push_back(json{{"id", page.id}, {"title", page.title}, {"blocks", std::move(blocks)}});
  }
  return json{{"pages", std::move(pages)}};
}

}  // namespace engine

/*
 * Checks the basic tables and functions over the numbers 000 to 999: their groups, kinds,
 * orderings and the metrics recorded for each one. A number exists both as a three-digit text and
 * as its integer index, and many checks here compare the two routes. Others compare whole
 * distributions with totals that can be worked out by hand, which catches an error in a number
 * that no single example names.
 */
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/number_list.h"

using engine::direct_orderings;
using engine::feat;
using engine::feature;
using engine::json;

TEST(numbers_test, collections) {
  const auto& all = engine::all_numbers();
  ASSERT_EQ(all.size(), 1000u);
  EXPECT_EQ(all.front(), "000");
  EXPECT_EQ(all[123], "123");
  EXPECT_EQ(all.back(), "999");
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

  // A group is written with its digits ascending, so canonical leaves it unchanged. The 220 groups
  // are 10 triples, 10 * 9 = 90 with one pair, and 120 ways to choose three different digits.
  const auto& groups = engine::all_groups();
  ASSERT_EQ(groups.size(), 220u);
  EXPECT_EQ(groups.front(), "000");
  EXPECT_EQ(groups.back(), "999");
  EXPECT_EQ(engine::all_group_set().count(), 220u);
  std::map<std::string, int> kinds;
  for (const auto& g : groups) {
    EXPECT_EQ(engine::canonical(g), g);
    ++kinds[engine::kind_of(g)];
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"bao", 10}, {"zu3", 90}, {"zu6", 120}}));
}

TEST(numbers_test, canonical_kind_expand) {
  EXPECT_EQ(engine::canonical("321"), "123");
  EXPECT_EQ(engine::canonical("900"), "009");
  EXPECT_EQ(engine::kind_of("555"), "bao");
  EXPECT_EQ(engine::kind_of("122"), "zu3");
  EXPECT_EQ(engine::kind_of("102"), "zu6");
  EXPECT_EQ(engine::expand_group("555"), (std::vector<std::string>{"555"}));
  EXPECT_EQ(engine::expand_group("112"), (std::vector<std::string>{"112", "121", "211"}));
  EXPECT_EQ(engine::expand_group("321").size(), 6u);
  EXPECT_EQ(engine::number_index("042"), 42);
  // number_index takes exactly three ASCII digits and answers -1 otherwise. Callers must check for
  // that before they use the result as an array index.
  for (const char* bad : {"", "42", "0420", "4a2", "\xEF\xBC\x91"})
    EXPECT_EQ(engine::number_index(bad), -1) << bad;
}

// 121 is another ordering of 112, whose three orderings are already listed, so it adds nothing.
// Groups keep the order given, and the orderings inside a group ascend: 011, 101, 110.
TEST(numbers_test, direct_orderings_keep_list_order_once_each) {
  const std::vector<std::string> groups{"112", "011", "121", "000"};
  EXPECT_EQ(direct_orderings(groups),
            (std::vector<std::string>{"112", "121", "211", "011", "101", "110", "000"}));
  EXPECT_TRUE(direct_orderings({}).empty());
}

TEST(numbers_test, feature_examples) {
  struct Case {
    const char* num;
    const char* key;
    json value;
  };
  // clang-format off
  const Case cases[] = {
      {"000", "sum", 0},
      {"000", "span", 0},
      {"123", "span", 2},
      {"123", "tail", 6},
      {"123", "bms", "112"},
      {"123", "road", "120"},
      {"123", "shape", "shun"},
      {"123", "trend", "up"},
      {"090", "bms", "131"},
      {"147", "road", "111"},
      {"036", "road", "000"},
      {"102", "yy", "101"},
      {"111", "ac", "1"},
      {"112", "ac", "2"},
      {"124", "ac", "3"},
      {"019", "shape", "shun"},
      {"089", "shape", "shun"},
      {"029", "shape", "ban"},
      {"024", "shape", "za"},
      {"132", "trend", "tu"},
      {"321", "trend", "down"},
      {"555", "trend", "ping"},
      {"101", "trend", "ao"},
      {"122", "trend", "up"},
      {"211", "trend", "down"},
      {"112", "mid", 1},
      {"987", "hp", 2},
      {"950", "hpu", 0},
      {"345", "size_ratio", "1:2"},
      {"357", "odd_ratio", "3:0"},
      {"468", "prime_ratio", "0:3"},
      {"975", "odd_sum", 21},
      {"864", "even_sum", 18},
      {"951", "big_sum", 14},
      {"951", "small_sum", 1},
      {"951", "prime_sum", 6},
      {"951", "comp_sum", 9},
      {"951", "group", "159"},
      {"951", "kind", "zu6"},
      {"521", "dx", "100"},
      {"521", "jo", "101"},
      {"521", "zh", "111"},
      {"521", "zq", "111"},
      {"930", "hdu", 9},
      {"930", "tu", 3},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Each example is checked twice, through feature on the text and through the feat table at the
    // number's index, so the two can't drift apart.
    EXPECT_EQ(engine::to_json(feature(c.num))[c.key], c.value) << c.num << " " << c.key;
    EXPECT_EQ(engine::to_json(feat()[static_cast<std::size_t>(engine::number_index(c.num))])[c.key],
              c.value);
  }
}

TEST(numbers_test, feature_distributions) {
  std::map<std::string, std::map<std::string, int>> seen;
  std::map<std::string, std::set<int>> values;
  for (const auto& record : feat()) {
    ++seen["shape"][record.shape];
    ++seen["trend"][record.trend];
    ++seen["ac"][record.ac];
    for (const char* key : {"even_sum", "odd_sum", "big_sum", "prime_sum", "comp_sum"})
      values[key].insert(std::get<int>(*engine::metric_value(record, key)));
  }
  // Digits 9 and 0 count as neighbours, so 019 and 089 are "shun" too. That makes 10 groups of
  // three neighbours with 6 orderings each, or 60 numbers.
  EXPECT_EQ(seen["shape"],
            (std::map<std::string, int>{
                {"bao", 10}, {"zu3", 270}, {"shun", 60}, {"ban", 360}, {"za", 300}}));
  // A middle digit m above both others allows m * m numbers, and the squares of 0 to 9 add up to
  // 285. "up" allows equal neighbours, as in 122: 220 ascending numbers less the 10 triples give
  // 210.
  EXPECT_EQ(seen["trend"],
            (std::map<std::string, int>{
                {"tu", 285}, {"ao", 285}, {"up", 210}, {"down", 210}, {"ping", 10}}));
  // 390 is the 270 numbers with one pair plus 120 with three evenly spaced digits, such as 123.
  EXPECT_EQ(seen["ac"], (std::map<std::string, int>{{"1", 10}, {"2", 390}, {"3", 600}}));
  // These sums can't occur. Even digits never add up to an odd total, and an even total of odd
  // digits uses at most two of them, so it stops at 18.
  for (int v = 1; v <= 23; v += 2) EXPECT_FALSE(values["even_sum"].count(v)) << v;
  for (int v : {20, 22, 24, 26}) EXPECT_FALSE(values["odd_sum"].count(v)) << v;
  for (int v : {1, 2, 3, 4}) EXPECT_FALSE(values["big_sum"].count(v)) << v;
  // 1 counts as a prime digit here: 951 has prime_sum 6. From 1, 2, 3, 5 and 7 the highest totals
  // are 21, 19 and 17, so 18 and 20 are out of reach.
  for (int v : {18, 20}) EXPECT_FALSE(values["prime_sum"].count(v)) << v;
  for (int v : {1, 2, 3, 5, 7, 11}) EXPECT_FALSE(values["comp_sum"].count(v)) << v;
  EXPECT_EQ(values["even_sum"].size(), 13u);
}

TEST(numbers_test, metric_keys_follow_record) {
  const json record = engine::to_json(feature("123"));
  ASSERT_EQ(record.size(), 36u);
  std::size_t i = 0;
  // The fields of the record must come in the same order as metric_keys, not just carry the same
  // names.
  for (const auto& [key, value] : record.items()) EXPECT_EQ(key, engine::metric_keys()[i++]);
  EXPECT_FALSE(engine::metric_value(feature("123"), "nope").has_value());
  EXPECT_TRUE(std::holds_alternative<int>(*engine::metric_value(feature("123"), "mn")));
  EXPECT_TRUE(std::holds_alternative<std::string>(*engine::metric_value(feature("123"), "bms")));
}

// The index tables agree with the text definitions for every number.
TEST(numbers_test, index_tables_follow_the_texts) {
  for (int i = 0; i < engine::kNumberCount; ++i) {
    const std::string num = engine::number_text(i);
    SCOPED_TRACE(num);
    EXPECT_EQ(engine::number_index(num), i);
    EXPECT_EQ(engine::kind_key(engine::kind_at(i)), engine::kind_of(num));
    EXPECT_EQ(engine::number_text(engine::group_index(i)), engine::canonical(num));
    engine::NumberSet one;
    one.set(static_cast<std::size_t>(i));
    // A NumberList made from a set ascends, so this also requires expand_group to return its
    // orderings in ascending order.
    EXPECT_EQ(std::vector<std::string>(engine::NumberList(engine::with_orderings(one))),
              engine::expand_group(num));
    EXPECT_EQ(engine::group_forms(one).count(), 1u);
    EXPECT_TRUE(engine::group_forms(one).test(static_cast<std::size_t>(engine::group_index(i))));
  }
  EXPECT_EQ(engine::group_forms(engine::NumberSet().set()), engine::all_group_set());
  EXPECT_EQ(engine::with_orderings(engine::all_group_set()).count(), 1000u);
  EXPECT_EQ(engine::kind_name(engine::Kind::bao), "豹子");
  EXPECT_EQ(engine::kind_name(engine::Kind::zu6), "组六");
}

TEST(numbers_test, metric_index) {
  const auto& keys = engine::metric_keys();
  for (std::size_t k = 0; k < keys.size(); ++k)
    EXPECT_EQ(engine::metric_index(keys[k]), k) << keys[k];
  using namespace std::string_view_literals;
  // Near misses must not match: wrong case, a trailing blank, one letter too many. The sv suffix
  // keeps the trailing zero byte in the view's length, so "hu\0" is three characters and differs
  // from "hu".
  for (const auto other : {""sv, "s"sv, "Sum"sv, "sum "sv, "hdd"sv, "prime_ratios"sv,
                           "odd_ratio\0"sv, "hu\0"sv, "kindkindkindkindkind"sv})
    EXPECT_FALSE(engine::metric_index(other)) << other;
}

/*
 * Checks engine::number_facts, which looks one number up in a list of draws and reports on the
 * number itself, on its group (the same digits in any order) and on its digits. history supplies
 * five draws, oldest first, and line flattens a result into one string, so that a case needs a
 * single comparison and a failure shows every fact.
 */
#include "engine/number_facts.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "expect_throw_msg.h"

namespace {

// 2026001 123, 2026002 321, 2026003 456, 2026004 123, 2026005 777.
std::vector<engine::Draw> history() {
  return {{"2026001", 123}, {"2026002", 321}, {"2026003", 456}, {"2026004", 123}, {"2026005", 777}};
}

// The facts in one line: drawn, last period, since | group, drawn, last, since | sum span
// kind shape orderings.
std::string line(const engine::NumberFacts& f) {
  // Empty texts still leave their separators, so a number that was never drawn shows two spaces
  // before its since value and an undrawn group shows three.
  return f.number + " " + std::to_string(f.drawn) + " " + f.last_period + " " +
         std::to_string(f.since) + (f.ever_drawn ? "" : " never") + " | " + f.group + " " +
         std::to_string(f.group_drawn) + " " + f.group_last_period + " " + f.group_last_number +
         " " + std::to_string(f.group_since) + " | " + std::to_string(f.sum) + " " +
         std::to_string(f.span) + " " + f.kind + " " + f.shape + " " + std::to_string(f.orderings);
}

}  // namespace

// since counts the draws after the last hit: 123 last came fourth of five, giving 1. Without a hit
// it is the whole history, 5. The group of 123 has three draws because 321 belongs to it.
TEST(number_facts_test, facts_of_numbers_over_a_small_history) {
  struct Case {
    const char* number;
    const char* facts;
  };
  // clang-format off
  const Case cases[] = {
      {"123", "123 2 2026004 1 | 123 3 2026004 123 1 | 6 2 组六 顺子 6"},
      {"213", "213 0  5 never | 123 3 2026004 123 1 | 6 2 组六 顺子 6"},
      {"456", "456 1 2026003 2 | 456 1 2026003 456 2 | 15 2 组六 顺子 6"},
      {"777", "777 1 2026005 0 | 777 1 2026005 777 0 | 21 0 豹子 豹子 1"},
      {"100", "100 0  5 never | 001 0   5 | 1 1 组三 组三 3"},
      {" 189 ", "189 0  5 never | 189 0   5 | 18 8 组六 半顺 6"},
      {"\xEF\xBC\x91\xEF\xBC\x98\xEF\xBC\x99", "189 0  5 never | 189 0   5 | 18 8 组六 半顺 6"},
      {"258", "258 0  5 never | 258 0   5 | 15 6 组六 杂六 6"},
  };
  // clang-format on
  const auto draws = history();
  for (const Case& c : cases) {
    const engine::NumberFacts facts = engine::number_facts(c.number, draws);
    EXPECT_EQ(facts.draws, 5);
    EXPECT_EQ(line(facts), c.facts) << c.number;
  }
}

// An empty period doesn't mean undrawn: 321 has no period to show, yet ever_drawn holds and
// "never" is absent.
TEST(number_facts_test, draws_without_periods_and_no_history) {
  const engine::NumberFacts facts = engine::number_facts("321", {{"", 321}, {"", 5}});
  EXPECT_EQ(line(facts), "321 1  1 | 123 1  321 1 | 6 2 组六 顺子 6");
  EXPECT_EQ(line(engine::number_facts("000", {})), "000 0  0 never | 000 0   0 | 0 0 豹子 豹子 1");
}

// Blanks around a number are accepted above, but a blank between digits is refused.
TEST(number_facts_test, a_text_that_is_no_number_is_refused) {
  for (const char* text : {"12", "1234", "12a", "", "1 23"}) {
    EXPECT_THROW_MSG(engine::number_facts(text, history()), engine::EngineError,
                     std::string("“") + text + "”不是三位数字的号码。");
  }
}

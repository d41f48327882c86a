#include "engine/history.h"

#include <gtest/gtest.h>

using engine::Draw;
using Draws = std::vector<Draw>;

namespace {

Draw draw(const char* period, int number) { return {period, number}; }

}  // namespace

TEST(history_test, parse_lines) {
  struct Case {
    const char* name;
    const char* text;
    Draws draws;
    long long skipped;
  };
  const Case cases[] = {
      {"period and spaced digits", "2026341 1 2 3", {draw("2026341", 123)}, 0},
      {"period, comma, number", "2026341,123", {draw("2026341", 123)}, 0},
      {"a trial number after it is ignored", "2026341 123 456", {draw("2026341", 123)}, 0},
      {"full-width digits, no period", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", {draw("", 123)}, 0},
      {"full-width period",
       "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96\xEF\xBC\x91 045",
       {draw("20261", 45)},
       0},
      {"blanks before the period",
       " \t\xE3\x80\x80"
       "2026342\t456 2026-12-08",
       {draw("2026342", 456)},
       0},
      {"four digits are no period", "1234 5 6", {draw("", 123)}, 0},
      {"a word before the digits", "第2026341期 123", {draw("", 202)}, 0},
      {"period without a number", "2026341", {}, 1},
      {"period and two digits", "2026341 12", {}, 1},
      {"junk lines", "期号 开奖号\n--\n2026341 123\n\xFF\xFE", {draw("2026341", 123)}, 3},
      {"blank lines are not counted", "\n  \n2026341 123\n\n\t\n", {draw("2026341", 123)}, 0},
      {"CR LF", "2026341 123\r\n2026342 456\r\n", {draw("2026341", 123), draw("2026342", 456)}, 0},
      {"bare CR", "2026341 123\r2026342 456", {draw("2026341", 123), draw("2026342", 456)}, 0},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "2026341 123",
       {draw("2026341", 123)},
       0},
      {"same period twice stays twice",
       "2026341 123\n2026341 124",
       {draw("2026341", 123), draw("2026341", 124)},
       0},
      {"empty", "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto history = engine::parse_history(c.text);
    EXPECT_EQ(history.draws, c.draws);
    EXPECT_EQ(history.skipped, c.skipped);
  }
}

TEST(history_test, merge_replaces_known_periods_and_appends_the_rest) {
  const Draws stored = {draw("2026340", 111), draw("2026341", 222), draw("", 333)};
  const Draws imported = {draw("2026341", 444), draw("", 555), draw("2026342", 666),
                          draw("2026342", 777), draw("", 333)};
  EXPECT_EQ(engine::merge_history(stored, imported),
            (Draws{draw("2026340", 111), draw("2026341", 444), draw("", 333), draw("", 555),
                   draw("2026342", 777), draw("", 333)}));
  EXPECT_EQ(engine::merge_history({}, imported).size(), 4u);
  EXPECT_EQ(engine::merge_history(stored, {}), stored);
}

TEST(history_test, stored_text_round_trip) {
  const Draws draws = {draw("2026340", 0), draw("", 7), draw("2026342", 999)};
  const std::string text = engine::format_history(draws);
  EXPECT_EQ(text, "2026340 000\n007\n2026342 999\n");
  const auto back = engine::parse_history(text);
  EXPECT_EQ(back.draws, draws);
  EXPECT_EQ(back.skipped, 0);
  EXPECT_EQ(engine::format_history({}), "");
}

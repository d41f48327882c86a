#include "engine/history.h"

#include <gtest/gtest.h>

using engine::Draw;
using Draws = std::vector<Draw>;

namespace {

Draw draw(const char* period, int number) { return {period, number}; }

std::string utf16(std::string_view ascii, bool big_endian) {
  std::string out;
  for (char ch : ascii) {
    if (big_endian) out += '\0';
    out += ch;
    if (!big_endian) out += '\0';
  }
  return out;
}

}  // namespace

TEST(history_test, reads_the_lines_players_paste) {
  struct Case {
    const char* name;
    std::string text;
    Draws draws;
    long long skipped;
  };
  // clang-format off
  const Case cases[] = {
      {"period and spaced digits", "2026341 1 2 3", {draw("2026341", 123)}, 0},
      {"period, comma, number", "2026341,123", {draw("2026341", 123)}, 0},
      {"a trial number after it is ignored", "2026341 123 456", {draw("2026341", 123)}, 0},
      {"full-width digits, no period", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", {draw("", 123)}, 0},
      {"full-width period",
       "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96\xEF\xBC\x91 045",
       {draw("20261", 45)},
       0},
      {"blanks before the period", " \t\xE3\x80\x80" "2026342\t456", {draw("2026342", 456)}, 0},
      {"four digits are no period", "1234 5 6", {draw("", 123)}, 0},
      // Dates, wherever they stand.
      {"date after the period, number apart", "2026155 2026-06-14 4 0 9", {draw("2026155", 409)}, 0},
      {"eight-digit date", "2026155 20260614 409", {draw("2026155", 409)}, 0},
      {"month and day", "2026155 06-14 409", {draw("2026155", 409)}, 0},
      {"month/day", "2026155 06/14 409", {draw("2026155", 409)}, 0},
      {"date before the period", "2026-06-14 2026155 409", {draw("2026155", 409)}, 0},
      {"slashes and dots", "2026/6/14 2026155 409\n2026.06.15 2026156 410",
       {draw("2026155", 409), draw("2026156", 410)}, 0},
      {"Chinese date and weekday", "2026年6月14日（日） 2026155 409", {draw("2026155", 409)}, 0},
      {"weekday words", "2026155 2026-06-14 星期二 409\n2026156 2026-06-15 周三 (三) 410",
       {draw("2026155", 409), draw("2026156", 410)}, 0},
      {"not a real date is digits", "2026155 20261399 409", {draw("2026155", 202)}, 0},
      // Marks, names and row numbers.
      {"第 and 期 are marks", "第2026143期 376", {draw("2026143", 376)}, 0},
      {"row number", "1 2026155 409", {draw("2026155", 409)}, 0},
      {"five-digit row number", "12345 2026155 409", {draw("2026155", 409)}, 0},
      {"排列3 with a five-digit period", "排列3 25158期 1 2 3", {draw("25158", 123)}, 0},
      {"3D", "3D 2026143 376", {draw("2026143", 376)}, 0},
      {"福彩3D and P3", "福彩3D 2026143 376\np3 2026144 377",
       {draw("2026143", 376), draw("2026144", 377)}, 0},
      {"trial number and sales", "2026143 376 试机号 512 销售额 54,321,678",
       {draw("2026143", 376)}, 0},
      // Lines without a number.
      {"period without a number", "2026341", {}, 1},
      {"period and two digits", "2017335 4", {}, 1},
      {"junk lines", "期号 开奖号\n--\n2026341 123\n", {draw("2026341", 123)}, 2},
      {"blank lines are not counted", "\n  \n2026341 123\n\n\t\n", {draw("2026341", 123)}, 0},
      {"CR LF and bare CR", "2026341 123\r\n2026342 456\r2026343 789",
       {draw("2026341", 123), draw("2026342", 456), draw("2026343", 789)}, 0},
      {"empty", "", {}, 0},
      // Encodings.
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "2026341 123", {draw("2026341", 123)}, 0},
      {"UTF-16 LE without a mark", utf16("2026341 123\r\n2026342 456\r\n", false),
       {draw("2026341", 123), draw("2026342", 456)}, 0},
      {"UTF-16 BE without a mark", utf16("2026341 123\n", true), {draw("2026341", 123)}, 0},
      {"UTF-16 LE with a mark", "\xFF\xFE" + utf16("2026341 123", false),
       {draw("2026341", 123)}, 0},
      // GBK: 第2026143期 376 and 2026年6月14日 2026155 ４０９ (full-width digits).
      {"GBK", "\xB5\xDA" "2026143" "\xC6\xDA" " 376\n2026" "\xC4\xEA" "6" "\xD4\xC2" "14"
              "\xC8\xD5 2026155 \xA3\xB4\xA3\xB0\xA3\xB9",
       {draw("2026143", 376), draw("2026155", 409)}, 0},
      {"GBK 排列3", "\xC5\xC5\xC1\xD0" "3 25158 123", {draw("25158", 123)}, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto history = engine::parse_history(c.text);
    EXPECT_EQ(history.draws, c.draws);
    EXPECT_EQ(history.skipped, c.skipped);
  }
}

TEST(history_test, names_the_first_line_without_a_number) {
  const auto history = engine::parse_history("2026341 123\n\n2017335 4\n2026342 456\nabc\n");
  EXPECT_EQ(history.skipped, 2);
  EXPECT_EQ(history.first_skipped_line, 3);
  EXPECT_EQ(engine::parse_history("2026341 123").first_skipped_line, 0);
}

TEST(history_test, notes_the_games_a_text_names) {
  struct Case {
    const char* text;
    bool fc3d, pl3;
  };
  // clang-format off
  const Case cases[] = {
      {"2026143 376", false, false},         {"3D 2026143 376", true, false},
      {"福彩3D 2026143 376", true, false},   {"排列3 25158 123", false, true},
      {"排列三 25158 123", false, true},     {"p3 25158 123\n福彩3d 2026143 376", true, true},
      {"期号 排列三 开奖号\n25158 123", false, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto history = engine::parse_history(c.text);
    EXPECT_EQ(history.names_fc3d, c.fc3d);
    EXPECT_EQ(history.names_pl3, c.pl3);
  }
}

TEST(history_test, keeps_period_order) {
  struct Case {
    const char* name;
    const char* text;
    Draws draws;
  };
  // clang-format off
  const Case cases[] = {
      {"newest first is read bottom-up", "2026107 111\n2026106 222\n2026105 333",
       {draw("2026105", 333), draw("2026106", 222), draw("2026107", 111)}},
      {"oldest first stays", "2026105 333\n2026106 222", {draw("2026105", 333), draw("2026106", 222)}},
      {"unordered text is sorted", "2026106 222\n2026108 444\n2026105 333",
       {draw("2026105", 333), draw("2026106", 222), draw("2026108", 444)}},
      {"period-less draws follow the draw read before them, newest first",
       "2026107 111\n555\n2026106 222\n666",
       {draw("", 666), draw("2026106", 222), draw("", 555), draw("2026107", 111)}},
      {"period-less draws before the first period stay before it",
       "555\n666\n2026106 222\n777\n2026107 111",
       {draw("", 555), draw("", 666), draw("2026106", 222), draw("", 777), draw("2026107", 111)}},
      {"no periods at all keep their order", "555\n111\n333", {draw("", 555), draw("", 111), draw("", 333)}},
      {"five-digit periods order as 20YYNNN", "2025157 111\n25158 222\n2025159 333\n24001 444",
       {draw("24001", 444), draw("2025157", 111), draw("25158", 222), draw("2025159", 333)}},
      {"a period twice keeps the later line", "2026105 333\n2026106 222\n2026105 999",
       {draw("2026105", 999), draw("2026106", 222)}},
      {"the same, newest first", "2026106 222\n2026105 333\n2026105 999",
       {draw("2026105", 999), draw("2026106", 222)}},
      {"2025158 and 25158 are one period", "25158 111\n2025158 222", {draw("2025158", 222)}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::parse_history(c.text).draws, c.draws);
  }
}

TEST(history_test, merge_replaces_known_periods_and_orders_the_rest) {
  struct Case {
    const char* name;
    Draws stored, imported, merged;
    long long added, updated;
  };
  // clang-format off
  const Case cases[] = {
      {"a daily update", {draw("2026105", 1), draw("2026106", 2)}, {draw("2026107", 3)},
       {draw("2026105", 1), draw("2026106", 2), draw("2026107", 3)}, 1, 0},
      {"older periods go below", {draw("2026105", 1), draw("2026106", 2)},
       {draw("2026101", 7), draw("2026102", 8)},
       {draw("2026101", 7), draw("2026102", 8), draw("2026105", 1), draw("2026106", 2)}, 2, 0},
      {"a changed number is updated, an equal one is not",
       {draw("2026105", 1), draw("2026106", 2)}, {draw("2026105", 9), draw("2026106", 2)},
       {draw("2026105", 9), draw("2026106", 2)}, 0, 1},
      {"the stored form of a period stays", {draw("25158", 1)}, {draw("2025158", 5)},
       {draw("25158", 5)}, 0, 1},
      {"period-less draws stay after their draw",
       {draw("2026105", 1), draw("", 2), draw("2026106", 3)}, {draw("2026105", 4), draw("", 5)},
       {draw("2026105", 4), draw("", 2), draw("", 5), draw("2026106", 3)}, 1, 1},
      {"an import without periods goes last", {draw("2026105", 1), draw("2026106", 2)},
       {draw("", 5), draw("", 6)}, {draw("2026105", 1), draw("2026106", 2), draw("", 5), draw("", 6)},
       2, 0},
      {"nothing imported", {draw("2026105", 1), draw("", 2)}, {}, {draw("2026105", 1), draw("", 2)},
       0, 0},
      {"nothing stored", {}, {draw("", 2), draw("2026105", 1)}, {draw("", 2), draw("2026105", 1)}, 2,
       0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::MergedHistory merged = engine::merge_history(c.stored, c.imported);
    EXPECT_EQ(merged.draws, c.merged);
    EXPECT_EQ(merged.added, c.added);
    EXPECT_EQ(merged.updated, c.updated);
  }
}

TEST(history_test, stored_text_round_trip) {
  const Draws draws = {draw("2026340", 0), draw("", 7), draw("2026342", 999)};
  const std::string text = engine::format_history(draws);
  EXPECT_EQ(text, "2026340 000\n007\n2026342 999\n");
  const auto back = engine::parse_history(text);
  EXPECT_EQ(back.draws, draws);
  EXPECT_EQ(back.skipped, 0);
  EXPECT_EQ(engine::format_history({}), "");
  // A file stored newest first by an older version is put right at load.
  EXPECT_EQ(engine::parse_history("2026342 999\n2026340 000\n").draws,
            (Draws{draw("2026340", 0), draw("2026342", 999)}));
}

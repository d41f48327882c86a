/*
 * Checks the path of a draw history: parse_history turns pasted or stored bytes into draws,
 * merge_history joins them with what is stored, format_history writes them back and history_gaps
 * finds missing periods. Periods come out of parsing and merging oldest first. A draw whose trial
 * is known but whose number is not travels beside the list as a pending draw. parse_draw_answer
 * first tells JSON, HTML and plain text apart. The tests are largely tables of input and expected
 * values, so a changed reading rule has to hold for the earlier rows too.
 */
#include "engine/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using engine::Draw;

namespace engine {

// Readable failures.
void PrintTo(const Draw& d, std::ostream* os) {
  *os << "{" << d.period << " " << d.number << " " << d.date << " " << d.trial << "}";
}
// GoogleTest finds PrintTo through the namespace of the argument, so these have to stay in engine
// beside the types they print.
void PrintTo(const PendingDraw& p, std::ostream* os) {
  *os << "{pending " << p.period << " " << p.date << " " << p.trial << "}";
}
void PrintTo(const DrawDifference& d, std::ostream* os) {
  *os << "{" << d.period << " " << d.field << " " << d.stored << " " << d.imported << "}";
}

}  // namespace engine

using Draws = std::vector<Draw>;

namespace {

// The number is an int, so leading zeros are gone: 45 stands for 045 and 7 for 007. The trial is
// text, which keeps a known 000 apart from an unknown, empty one.
Draw draw(const char* period, int number, const char* date = "", const char* trial = "") {
  return {period, number, date, trial};
}

// Writes no byte-order mark; a case that needs one puts it in front. Only ASCII works, since the
// high byte of each unit is set to zero.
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

// The period is the last run of five to seven digits that still has three digits after it, which
// is why the row number in 12345 2026155 409 is passed over. With no run of that length the first
// three digits are the number, so 1234 5 6 gives 123. Dates and game names such as 3D are set
// aside, or their digits would count. 20261399 is no date, since there is no month 13, so its
// digits stay and give the number 202.
TEST(history_test, reads_the_lines_players_paste) {
  struct Case {
    const char* name;
    // A std::string, because the UTF-16 rows hold zero bytes that would end a C string.
    std::string text;
    Draws draws;
    // Lines that hold something but give no draw, such as 2017335 4 with one digit after the
    // period. Blank lines are not counted.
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
      {"date after the period, number apart", "2026155 2026-06-14 4 0 9",
       {draw("2026155", 409, "2026-06-14")}, 0},
      {"eight-digit date", "2026155 20260614 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"month and day", "2026155 06-14 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"month/day", "2026155 06/14 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"date before the period", "2026-06-14 2026155 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"slashes and dots", "2026/6/14 2026155 409\n2026.06.15 2026156 410",
       {draw("2026155", 409, "2026-06-14"), draw("2026156", 410, "2026-06-15")}, 0},
      {"Chinese date and weekday", "2026年6月14日（日） 2026155 409",
       {draw("2026155", 409, "2026-06-14")}, 0},
      {"weekday words", "2026155 2026-06-14 星期二 409\n2026156 2026-06-15 周三 (三) 410",
       {draw("2026155", 409, "2026-06-14"), draw("2026156", 410, "2026-06-15")}, 0},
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
       {draw("2026143", 376, "", "512")}, 0},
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
       {draw("2026143", 376), draw("2026155", 409, "2026-06-14")}, 0},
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

// The flags tell which game a text names, and both can be set. A header counts too, though it
// gives no draw: in the last row 排列三 stands only there.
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

// A text with its newest period on top is turned round whole, so 555 between 2026107 and 2026106
// stays between them. Repeats are settled by the order of lines in the text, not in the result:
// with 2026105 333 above 2026105 999 the 999 is kept in both directions. Turning the list first
// and then keeping the last repeat would give 333. A five-digit period sorts as if 20 stood before
// it and equals its seven-digit form.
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

// Called without a rule, merge_history lets an imported number replace the stored one. The period
// keeps its stored spelling: 25158 stays when 2025158 brings the number 5. Draws without a period
// cannot be matched, so they are added as new, after the draw they followed in the import and
// behind those already there: 2, then 5, after 2026105. An import with no period at all goes to
// the end.
TEST(history_test, merge_replaces_known_periods_and_orders_the_rest) {
  struct Case {
    const char* name;
    Draws stored, imported, merged;
    // added counts new draws, updated only those whose number really changed; importing 2026106
    // with the same 2 adds to neither.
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

// Numbers are written with three digits, so 0 becomes 000 and can be read back as a draw. Each
// line ends with a line break, and the empty piece after the last one is not counted as skipped.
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

// A clock time has to be set aside before the number is looked for: in 2026155 2026-06-21 21:25:00
// 409 it would otherwise give 212. A month and day borrow the year of the period. Without a
// period, or on February 29 of 2025, the date stays empty, but its digits are still not read as
// the number.
TEST(history_test, reads_dates_and_trials) {
  struct Case {
    const char* name;
    // The long layout is recognised by its fields, because the plain rule would take a later
    // five-digit count such as 23456 for the period. Its three trial digits are unknown when they
    // and everything after them are 0, while 000 followed by real sales is a trial. The
    // twelve-field layout has no trial columns.
    std::string text;
    // After the label 试机号 exactly three digits count as the trial, so 5123 gives none. Below a
    // header the trial is found by its column, and a row with other columns falls back to the
    // plain rule, so 2026143 376 999 has no trial.
    Draws draws;
    // A header line gives no draw, so it counts as one skipped line.
    long long skipped;
  };
  // clang-format off
  const Case cases[] = {
      // Dates.
      {"date with a year", "2026155 2026-06-14 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"one-digit month and day", "2026155 2026/6/4 409", {draw("2026155", 409, "2026-06-04")}, 0},
      {"month and day take the period's year", "2025155 06/14 409", {draw("2025155", 409, "2025-06-14")}, 0},
      {"five-digit period gives 20YY", "26155 06-14 409", {draw("26155", 409, "2026-06-14")}, 0},
      {"month and day without a period give no date", "06-14 409", {draw("", 409)}, 0},
      {"February 29 of a year without it", "2025060 02-29 409", {draw("2025060", 409)}, 0},
      {"of two dates the first", "2026155 2026-06-14 2026-06-15 409", {draw("2026155", 409, "2026-06-14")}, 0},
      {"of a month-day and a date the first", "2026155 06-13 2026-06-15 409",
       {draw("2026155", 409, "2026-06-13")}, 0},
      {"time after a date", "2026155 2026-06-21 21:25:00 409", {draw("2026155", 409, "2026-06-21")}, 0},
      {"time without seconds", "2026-06-21 21:25 2026155 4 0 9", {draw("2026155", 409, "2026-06-21")}, 0},
      {"time after a month and day", "2026155 06-21 21:25 409", {draw("2026155", 409, "2026-06-21")}, 0},
      {"undated lines stay undated", "2026155 409", {draw("2026155", 409)}, 0},
      // The 试机号 label.
      {"label after the number", "2026143 376 试机号 512", {draw("2026143", 376, "", "512")}, 0},
      {"label before the period", "试机号 512 2026143 376", {draw("2026143", 376, "", "512")}, 0},
      {"试机 with a colon, digits apart", "2026143 试机：5 1 2 开奖 3 7 6", {draw("2026143", 376, "", "512")}, 0},
      {"label glued to its digits", "2026143 试机号512 376", {draw("2026143", 376, "", "512")}, 0},
      {"a trial of 000", "2026143 376 试机号 000", {draw("2026143", 376, "", "000")}, 0},
      {"label without three digits", "2026143 376 试机号 待定", {draw("2026143", 376)}, 0},
      {"label before four digits takes none", "试机号 5123 2026143 376", {draw("2026143", 376)}, 0},
      {"no period", "376 试机号 512", {draw("", 376, "", "512")}, 0},
      {"only a trial is no draw", "试机号 512", {}, 1},
      {"date and trial", "2026143 2026-05-25 376 试机号 512",
       {draw("2026143", 376, "2026-05-25", "512")}, 0},
      // A header line names the 试机号's column.
      {"header column before the number", "期号\t试机号\t开奖号\n2026143\t512\t376\n2026144\t\t377",
       {draw("2026143", 376, "", "512"), draw("2026144", 377)}, 1},
      {"header with commas", "期号,试机号,开奖号\n2026143,5 1 2,3 7 6",
       {draw("2026143", 376, "", "512")}, 1},
      {"header with runs of spaces", "期号    日期          试机号   开奖号\n"
                                     "2026143  2026-05-25  512  376",
       {draw("2026143", 376, "2026-05-25", "512")}, 1},
      {"a line of other columns is read as before", "期号\t试机号\t开奖号\n2026143 376 999",
       {draw("2026143", 376)}, 1},
      // The full-history layout: 期号 日期 百 十 个 试1 试2 试3 机号 球号 销售额 ….
      {"its header is skipped", "期号 日期 百 十 个 试1 试2 试3 机号 球号 销售额", {}, 1},
      {"fifteen fields", "2026143 2026-05-25 3 7 6 5 1 2 1 2 54321678 1234 1040 2345 346",
       {draw("2026143", 376, "2026-05-25", "512")}, 0},
      {"a five-digit winner count is no period",
       "2026143 2026-05-25 3 7 6 5 1 2 1 2 54321678 12345 1040 23456 346 0 0",
       {draw("2026143", 376, "2026-05-25", "512")}, 0},
      {"thousands commas", "2026143 2026-05-25 3 7 6 5 1 2 1 2 54,321,678 12345 1040 23456 346",
       {draw("2026143", 376, "2026-05-25", "512")}, 0},
      {"zero trial and after: unknown", "2026177 2026-07-06 0 6 6 0 0 0 0 0 0 0 0 0 0",
       {draw("2026177", 66, "2026-07-06")}, 0},
      {"a real 000 trial", "2026143 2026-05-25 3 7 6 0 0 0 1 2 54321678 12345 1040 23456 346",
       {draw("2026143", 376, "2026-05-25", "000")}, 0},
      {"twelve fields of 排列3", "26162 2026-06-21 3 6 9 45678 1040 23456 346 34567 173 0",
       {draw("26162", 369, "2026-06-21")}, 0},
      {"a draw not made, trial unknown", "2026344 2026-12-15 - - - 0 0 0 0 0 0 0 0 0 0", {}, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto history = engine::parse_history(c.text);
    EXPECT_EQ(history.draws, c.draws);
    EXPECT_EQ(history.skipped, c.skipped);
    // A row of dashes becomes a pending draw only with a known trial; with zeros throughout it is
    // just skipped.
    EXPECT_FALSE(history.pending.has_value());
  }
}

// A pending draw is kept only when it is newer than every draw read. An older one can still help:
// its trial goes to the draw of that period if that draw has none, so 777 is not replaced by 512,
// and without such a draw it is dropped. Of two pending lines the newer period wins. Both the dash
// row of the long layout and the line that format_history writes are understood.
TEST(history_test, reads_pending_draws) {
  struct Case {
    const char* name;
    const char* text;
    Draws draws;
    std::optional<engine::PendingDraw> pending;
  };
  using P = engine::PendingDraw;
  // clang-format off
  const Case cases[] = {
      {"a '-' line newest", "2026343 2026-12-14 1 2 3 4 5 6 1 2 0 0 0 0 0\n"
                            "2026344 2026-12-15 - - - 5 1 2 1 2 0 0 0 0 0",
       {draw("2026343", 123, "2026-12-14", "456")}, P{"2026344", "2026-12-15", "512"}},
      {"newest first", "2026344 2026-12-15 - - - 5 1 2 1 2 0 0 0 0 0\n"
                       "2026343 2026-12-14 1 2 3 4 5 6 1 2 0 0 0 0 0",
       {draw("2026343", 123, "2026-12-14", "456")}, P{"2026344", "2026-12-15", "512"}},
      {"the stored line", "2026343 123\n试机号 512 待开奖 2026344 2026-12-15",
       {draw("2026343", 123)}, P{"2026344", "2026-12-15", "512"}},
      {"the stored line without a date", "2026343 123\n试机号 512 待开奖 2026344",
       {draw("2026343", 123)}, P{"2026344", "", "512"}},
      {"a period and a trial only", "2026343 123\n2026344 试机号 512",
       {draw("2026343", 123)}, P{"2026344", "", "512"}},
      {"an older one fills that draw's trial", "2026343 123\n2026344 456\n试机号 512 待开奖 2026343",
       {draw("2026343", 123, "", "512"), draw("2026344", 456)}, std::nullopt},
      {"an older one leaves a known trial", "2026343 123 试机号 777\n2026344 456\n试机号 512 待开奖 2026343",
       {draw("2026343", 123, "", "777"), draw("2026344", 456)}, std::nullopt},
      {"an older one without its draw is dropped", "2026343 123\n试机号 512 待开奖 2026340",
       {draw("2026343", 123)}, std::nullopt},
      {"of two the newer", "2026343 123\n试机号 512 待开奖 2026344\n试机号 513 待开奖 2026345",
       {draw("2026343", 123)}, P{"2026345", "", "513"}},
      {"only a pending draw", "试机号 512 待开奖 2026344", {}, P{"2026344", "", "512"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto history = engine::parse_history(c.text);
    EXPECT_EQ(history.draws, c.draws);
    EXPECT_EQ(history.pending, c.pending);
    EXPECT_EQ(history.skipped, 0);  // a pending line is never skipped
  }
}

// Writing and reading have to be exact opposites, or a saved history would change when it is
// loaded. A draw line is period, number, date, label and trial, with unknown parts left out. The
// pending line has the trial first and the period behind it, so that no three digits follow the
// period and an older reader finds no number.
TEST(history_test, stored_lines_round_trip) {
  using H = engine::DrawHistory;
  using P = engine::PendingDraw;
  struct Case {
    const char* name;
    H history;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing known besides", H{{draw("2026155", 409), draw("", 7)}, {}}, "2026155 409\n007\n"},
      {"date and trial", H{{draw("2026155", 409, "2026-06-14", "903")}, {}},
       "2026155 409 2026-06-14 试机号 903\n"},
      {"date only", H{{draw("2026155", 409, "2026-06-14")}, {}}, "2026155 409 2026-06-14\n"},
      {"trial only", H{{draw("2026155", 409, "", "903")}, {}}, "2026155 409 试机号 903\n"},
      {"no period", H{{draw("", 409, "2026-06-14", "903")}, {}}, "409 2026-06-14 试机号 903\n"},
      {"five-digit period", H{{draw("26155", 9, "2026-06-14")}, {}}, "26155 009 2026-06-14\n"},
      {"pending with a date", H{{draw("2026343", 123)}, P{"2026344", "2026-12-15", "512"}},
       "2026343 123\n试机号 512 待开奖 2026344 2026-12-15\n"},
      {"pending without a date", H{{draw("2026343", 123, "2026-12-14", "000")}, P{"2026344", "", "512"}},
       "2026343 123 2026-12-14 试机号 000\n试机号 512 待开奖 2026344\n"},
      {"only pending", H{{}, P{"26344", "", "512"}}, "试机号 512 待开奖 26344\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = engine::format_history(c.history);
    // Checking the text as well as the way back catches a change that writer and reader share.
    EXPECT_EQ(text, c.text);
    const auto back = engine::parse_history(text);
    EXPECT_EQ(back.draws, c.history.draws);
    EXPECT_EQ(back.pending, c.history.pending);
    EXPECT_EQ(back.skipped, 0);
  }
  // Without dates and trials both forms give today's text.
  const Draws plain = {draw("2026340", 0), draw("", 7), draw("2026342", 999)};
  EXPECT_EQ(engine::format_history(H{plain, {}}), engine::format_history(plain));
}

// What an older version of the program makes of the new lines: the draw lines read as
// before, and the pending line gives no draw (today's rule: the period is the last run of
// five to seven digits with three digits after it, else the line has no number).
TEST(history_test, older_versions_read_the_stored_lines) {
  // Models the old reader with digit runs alone: other bytes, those of Chinese characters
  // included, only end a run.
  const auto old_reads_a_number = [](std::string_view line) {
    std::vector<std::string> runs;
    std::string run;
    // The added space ends a run that reaches the end of the line.
    for (char ch : std::string(line) + " ") {
      if (ch >= '0' && ch <= '9') {
        run += ch;
      } else if (!run.empty()) {
        runs.push_back(run);
        run.clear();
      }
    }
    // Dates are passed over by the old reader too: drop the YYYY-MM-DD runs.
    std::size_t after = 0;
    bool period_like = false;
    // Walks from the last run to the first, so after holds the count of digits to the right of run
    // k. The test k-- > 0 stops before the unsigned index can wrap.
    for (std::size_t k = runs.size(); k-- > 0;) {
      const bool like = runs[k].size() >= 5 && runs[k].size() <= 7;
      // For 2026155 409 试机号 903 the runs 903 and 409 put 6 digits after the period, so a number is
      // read.
      if (like && after >= 3) return true;
      period_like = period_like || like;
      after += runs[k].size();
    }
    return !period_like && after >= 3;
  };
  EXPECT_FALSE(old_reads_a_number("试机号 512 待开奖 2026344"));
  EXPECT_FALSE(old_reads_a_number("试机号 512 待开奖 26344"));
  // The date's runs are passed over by the old reader; without them:
  EXPECT_FALSE(old_reads_a_number("试机号 512 待开奖 2026344 "));
  EXPECT_TRUE(old_reads_a_number("2026155 409 试机号 903"));

  // The new reader on an old file: exactly as before.
  const auto old_file = engine::parse_history("2026340 000\n007\n2026342 999\n期号 开奖号\n");
  EXPECT_EQ(old_file.draws, (Draws{draw("2026340", 0), draw("", 7), draw("2026342", 999)}));
  EXPECT_EQ(old_file.skipped, 1);
  EXPECT_FALSE(old_file.pending.has_value());
}

// A five-digit period gets 20 in front; six digits, seven or none are returned as they are, so
// widening twice changes nothing more.
TEST(history_test, widens_periods) {
  EXPECT_EQ(engine::widened_period("26162"), "2026162");
  EXPECT_EQ(engine::widened_period("2026162"), "2026162");
  EXPECT_EQ(engine::widened_period("202616"), "202616");
  EXPECT_EQ(engine::widened_period(""), "");
}

// The kind is told from the content. JSON counts only with the expected fields: the firewall's
// valid object and broken JSON both fall to text. A refusal, by state or errorCode, keeps its kind
// but gives no draws even if it carries some. Dates lose their weekday or clock time, and
// five-digit periods are widened to seven. A byte-order mark and raw control characters inside a
// string, which strict JSON forbids, must not stop the reading.
TEST(history_test, reads_source_answers) {
  using P = engine::PendingDraw;
  struct Case {
    const char* name;
    // In HTML, scripts, styles and comments are dropped, so 2026001 123 and 2026141 999 give
    // nothing. Table rows and line-break tags separate lines, entities for blanks become blanks,
    // and header cells name the columns. A line without a period, such as the closing count of
    // 123, gives no draw here, unlike in plain text.
    std::string bytes;
    const char* kind;
    Draws draws;
    std::optional<P> pending;
    // The page count the source gives, whether sent as a number or as text; 0 for kinds that have
    // none and for refusals.
    long long pages;
    // False as well when draws were read but none has a period, as with 123 and 456.
    bool readable;
  };
  // clang-format off
  const Case cases[] = {
      {"welfare JSON, newest first",
       R"~({"state":0,"message":"查询成功","result":[{"name":"3D","code":"2026273","date":"2026-10-14(三)","red":"9,0,2","blue":""},)~"
       R"~({"name":"3D","code":"2026272","date":"2026-10-13(二)","red":"1,1,5","sales":"54,321,678"}]})~",
       "welfare_json", {draw("2026272", 115, "2026-10-13"), draw("2026273", 902, "2026-10-14")}, {}, 0, true},
      {"welfare JSON with a BOM and a raw tab and line feed in a text",
       "\xEF\xBB\xBF" "{\"state\":0,\"result\":[{\"code\":\"2026273\",\"date\":\"2026-10-14(三)\",\"red\":\"9,0,2\",\"content\":\"a\tb\nc\x01\"}]}",
       "welfare_json", {draw("2026273", 902, "2026-10-14")}, {}, 0, true},
      {"welfare JSON with a 试机号 field",
       R"~({"state":0,"result":[{"code":"2026273","date":"2026-10-14(三)","red":"9,0,2","sjh":"5,1,2"}]})~",
       "welfare_json", {draw("2026273", 902, "2026-10-14", "512")}, {}, 0, true},
      {"welfare JSON refusing", R"~({"state":1,"message":"系统繁忙","result":[{"code":"2026273","red":"9,0,2"}]})~",
       "welfare_json", {}, {}, 0, false},
      {"welfare JSON without draws", R"~({"state":0,"result":[]})~", "welfare_json", {}, {}, 0, false},
      {"sports JSON",
       R"~({"dataFrom":"","emptyFlag":false,"errorCode":"0","errorMessage":"处理成功","success":true,)~"
       R"~("value":{"pageNo":1,"pages":77,"list":[{"lotteryDrawNum":"26162","lotteryDrawResult":"3 6 9",)~"
       R"~("lotteryDrawTime":"2026-06-21","totalSaleAmount":"34,567,890"},)~"
       R"~({"lotteryDrawNum":"26161","lotteryDrawResult":"0 0 1","lotteryDrawTime":"2026-06-20 21:25:00"}]}})~",
       "sports_json", {draw("2026161", 1, "2026-06-20"), draw("2026162", 369, "2026-06-21")}, {}, 77, true},
      {"sports JSON, numeric errorCode", R"~({"errorCode":0,"value":{"pages":"3","list":[{"lotteryDrawNum":26162,"lotteryDrawResult":"3 6 9"}]}})~",
       "sports_json", {draw("2026162", 369)}, {}, 3, true},
      {"sports JSON refusing", R"~({"errorCode":"10001","value":{"pages":1,"list":[{"lotteryDrawNum":"26162","lotteryDrawResult":"3 6 9"}]}})~",
       "sports_json", {}, {}, 0, false},
      {"the firewall's answer", R"~({"status":0,"message":null})~", "text", {}, {}, 0, false},
      {"an HTML table",
       "\n  <html><head><title>3D 2026</title><style>td{x:1}</style><script>var a='2026001 123';</script></head>"
       "<body><table><tr><th>期号</th><th>试机号</th><th>开奖号</th></tr>"
       "<tr><td>2026143</td><td>5&nbsp;1&nbsp;2</td><td><b>3</b> <b>7</b> <b>6</b></td></tr>"
       "<tr><td>2026142</td><td>0 0 0</td><td>1 2 3</td></tr><!-- 2026141 999 --></table></body></html>",
       "html", {draw("2026142", 123, "", "000"), draw("2026143", 376, "", "512")}, {}, 0, true},
      {"HTML lines by <br>", "<p>2026143 376 试机号 512<br>26144&#32;377</p><div>共 123 条</div>",
       "html", {draw("2026143", 376, "", "512"), draw("2026144", 377)}, {}, 0, true},
      {"a history text, periods widened", "26162 369\n26163 2026-06-22 1 2 3",
       "text", {draw("2026162", 369), draw("2026163", 123, "2026-06-22")}, {}, 0, true},
      {"the full history with a pending draw",
       "2026343 2026-12-14 1 2 3 4 5 6 1 2 54,321,678 12345 1040 0 0\n"
       "2026344 2026-12-15 - - - 5 1 2 1 2 0 0 0 0 0\n",
       "text", {draw("2026343", 123, "2026-12-14", "456")}, P{"2026344", "2026-12-15", "512"}, 0, true},
      {"a text without periods is unreadable", "123\n456", "text", {draw("", 123), draw("", 456)}, {}, 0, false},
      {"nothing", "", "text", {}, {}, 0, false},
      {"broken JSON is text", "{\"state\":0,", "text", {}, {}, 0, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::DrawAnswer answer = engine::parse_draw_answer(c.bytes);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.history.draws, c.draws);
    EXPECT_EQ(answer.history.pending, c.pending);
    EXPECT_EQ(answer.pages, c.pages);
    EXPECT_EQ(answer.readable, c.readable);
  }
  EXPECT_EQ(engine::parse_draw_answer("2026143 376\nabc\n").skipped, 1);
}

// stored_wins keeps known stored values, fills the unknown ones and lists each conflict in
// differences, while imported_wins overwrites. A stored pending draw is completed when its period
// is imported: its trial 512 goes to the new draw, and a differing 513 is listed as a difference.
// An imported pending draw is kept if it is newer than the draws, fills the trial of a stored draw
// with its period, and is dropped if it is older and has no such draw.
TEST(history_test, merges_by_rule) {
  using H = engine::DrawHistory;
  using P = engine::PendingDraw;
  using D = engine::DrawDifference;
  using engine::MergeRule;
  struct Case {
    const char* name;
    H stored, imported;
    MergeRule rule;
    Draws draws;
    std::optional<P> pending;
    // added_inside is the part of added that is older than the newest stored period: 2026102
    // counts when 2026103 is stored, 2026104 does not, and 2026100 counts below a lone 2026101.
    // updated counts changed numbers only. The filled counters count values that were unknown
    // before, so the date and trial overwritten on 2026101 appear in neither. A trial handed over
    // from a pending draw counts as filled.
    long long added, added_inside, updated, dates_filled, trials_filled;
    // Set when the import holds the draw that the stored pending one was waiting for.
    bool pending_completed;
    // Listed as number, date, trial within a period, with numbers written as three digits: 001
    // against 009.
    std::vector<D> differences;
  };
  // clang-format off
  const Case cases[] = {
      {"new periods, one inside",
       H{{draw("2026101", 1), draw("2026103", 3)}, {}}, H{{draw("2026102", 2), draw("2026104", 4)}, {}},
       MergeRule::stored_wins,
       {draw("2026101", 1), draw("2026102", 2), draw("2026103", 3), draw("2026104", 4)}, {},
       2, 1, 0, 0, 0, false, {}},
      {"imported wins: number, date and trial set",
       H{{draw("2026101", 1, "2026-04-10", "111"), draw("2026102", 2)}, {}},
       H{{draw("2026101", 9, "2026-04-11", "222"), draw("2026102", 2, "2026-04-12", "333")}, {}},
       MergeRule::imported_wins,
       {draw("2026101", 9, "2026-04-11", "222"), draw("2026102", 2, "2026-04-12", "333")}, {},
       0, 0, 1, 1, 1, false, {}},
      {"stored wins: gaps filled, differences listed",
       H{{draw("2026101", 1, "2026-04-10", "111"), draw("2026102", 2)}, {}},
       H{{draw("2026101", 9, "2026-04-11", "222"), draw("2026102", 2, "2026-04-12", "333")}, {}},
       MergeRule::stored_wins,
       {draw("2026101", 1, "2026-04-10", "111"), draw("2026102", 2, "2026-04-12", "333")}, {},
       0, 0, 0, 1, 1, false,
       {D{"2026101", "number", "001", "009"}, D{"2026101", "date", "2026-04-10", "2026-04-11"},
        D{"2026101", "trial", "111", "222"}}},
      {"the stored form of a period stays", H{{draw("26101", 1)}, {}}, H{{draw("2026101", 1, "2026-04-10")}, {}},
       MergeRule::stored_wins, {draw("26101", 1, "2026-04-10")}, {}, 0, 0, 0, 1, 0, false, {}},
      {"the stored pending is completed and gives its trial",
       H{{draw("2026101", 1)}, P{"2026102", "2026-04-11", "512"}}, H{{draw("2026102", 2, "2026-04-11")}, {}},
       MergeRule::stored_wins, {draw("2026101", 1), draw("2026102", 2, "2026-04-11", "512")}, {},
       1, 0, 0, 0, 1, true, {}},
      {"a completed pending's trial given differently",
       H{{draw("2026101", 1)}, P{"2026102", "", "512"}}, H{{draw("2026102", 2, "", "513")}, {}},
       MergeRule::stored_wins, {draw("2026101", 1), draw("2026102", 2, "", "512")}, {},
       1, 0, 0, 0, 0, true, {D{"2026102", "trial", "512", "513"}}},
      {"an imported pending after the draws",
       H{{draw("2026101", 1)}, {}}, H{{draw("2026102", 2)}, P{"2026103", "", "777"}},
       MergeRule::stored_wins, {draw("2026101", 1), draw("2026102", 2)}, P{"2026103", "", "777"},
       1, 0, 0, 0, 0, false, {}},
      {"the newer pending", H{{draw("2026101", 1)}, P{"2026102", "", "512"}}, H{{}, P{"2026103", "", "777"}},
       MergeRule::stored_wins, {draw("2026101", 1)}, P{"2026103", "", "777"}, 0, 0, 0, 0, 0, false, {}},
      {"a stored pending stays when nothing newer comes",
       H{{draw("2026101", 1)}, P{"2026102", "", "512"}}, H{{draw("2026100", 0)}, {}},
       MergeRule::imported_wins, {draw("2026100", 0), draw("2026101", 1)}, P{"2026102", "", "512"},
       1, 1, 0, 0, 0, false, {}},
      {"an imported pending of a stored draw fills its trial",
       H{{draw("2026101", 1), draw("2026102", 2)}, {}}, H{{}, P{"2026101", "", "512"}},
       MergeRule::stored_wins, {draw("2026101", 1, "", "512"), draw("2026102", 2)}, {},
       0, 0, 0, 0, 1, false, {}},
      {"an imported pending differing from a stored trial",
       H{{draw("2026101", 1, "", "111")}, {}}, H{{}, P{"2026101", "", "512"}},
       MergeRule::stored_wins, {draw("2026101", 1, "", "111")}, {},
       0, 0, 0, 0, 0, false, {D{"2026101", "trial", "111", "512"}}},
      {"an older imported pending is dropped",
       H{{draw("2026101", 1), draw("2026103", 3)}, {}}, H{{}, P{"2026102", "", "512"}},
       MergeRule::imported_wins, {draw("2026101", 1), draw("2026103", 3)}, {}, 0, 0, 0, 0, 0, false, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::MergedHistory merged = engine::merge_history(c.stored, c.imported, c.rule);
    EXPECT_EQ(merged.draws, c.draws);
    EXPECT_EQ(merged.pending, c.pending);
    EXPECT_EQ(merged.added, c.added);
    EXPECT_EQ(merged.added_inside, c.added_inside);
    EXPECT_EQ(merged.updated, c.updated);
    EXPECT_EQ(merged.dates_filled, c.dates_filled);
    EXPECT_EQ(merged.trials_filled, c.trials_filled);
    EXPECT_EQ(merged.pending_completed, c.pending_completed);
    EXPECT_EQ(merged.differences, c.differences);
  }
}

// Two neighbouring periods of one year with a jump between them give one range whose ends are both
// missing: 2026103 and 2026107 give 2026104 to 2026106. From 2025358 to 2026001 nothing is
// reported, since the periods alone do not tell how many draws a year had. Ranges are in
// seven-digit form even next to a draw stored as 26101.
TEST(history_test, finds_gaps_within_a_year) {
  using G = engine::PeriodGap;
  struct Case {
    const char* name;
    Draws draws;
    // Empty for the whole history. Otherwise draws before it are left out, so from 26102 the
    // search starts at the draw 2026103, and the missing 2026102 itself is not reported.
    const char* from;
    std::vector<G> gaps;
  };
  // clang-format off
  const Case cases[] = {
      {"none", {draw("2026101", 1), draw("2026102", 2)}, "", {}},
      {"one missing and a run", {draw("2026101", 1), draw("2026103", 3), draw("2026107", 7)}, "",
       {G{"2026102", "2026102"}, G{"2026104", "2026106"}}},
      {"across years is no gap", {draw("2025358", 1), draw("2026001", 2)}, "", {}},
      {"five-digit periods widened", {draw("26101", 1), draw("2026104", 4)}, "", {G{"2026102", "2026103"}}},
      {"from a period on", {draw("2026101", 1), draw("2026103", 3), draw("2026105", 5)}, "2026103",
       {G{"2026104", "2026104"}}},
      {"from a five-digit period", {draw("2026101", 1), draw("2026103", 3), draw("2026105", 5)}, "26102",
       {G{"2026104", "2026104"}}},
      {"period-less draws are passed over", {draw("2026101", 1), draw("", 2), draw("2026103", 3)}, "",
       {G{"2026102", "2026102"}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::history_gaps(c.draws, c.from), c.gaps);
  }
}

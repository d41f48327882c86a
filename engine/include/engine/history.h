#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Draw history: one draw a line, an optional period (期号) and the number. The
// stored file data/history.txt holds the same text in period order, oldest draw
// first (docs/records.md). Players paste what websites and other tools show, so a
// line is read leniently: dates, weekdays, lottery names and row numbers are
// passed over, and a text listed newest first is read from the bottom up.

/// The largest history text that is read, in bytes.
inline constexpr std::size_t kMaxHistoryBytes = std::size_t{16} * 1024 * 1024;

/// One draw: its period (five to seven digits, or empty), its number, and what may be
/// known of it besides: the date it was drawn and its 试机号 (the test draw announced
/// before it).
struct Draw {
  std::string period;
  /// The number's index 0..999.
  int number = 0;
  /// "YYYY-MM-DD", or empty when unknown.
  std::string date{};
  /// The 试机号's three digits, or empty when unknown.
  std::string trial{};
  // (The empty initializers let `Draw{period, number}` be written without a warning.)

  friend bool operator==(const Draw&, const Draw&) = default;
};

/// A draw whose 试机号 is known but whose number is not drawn yet. Only a period newer
/// than every complete draw can be pending.
struct PendingDraw {
  std::string period;
  /// "YYYY-MM-DD", or empty.
  std::string date{};
  /// Three digits.
  std::string trial{};

  friend bool operator==(const PendingDraw&, const PendingDraw&) = default;
};

/// The draws of a history text in period order, and the lines that held no number.
struct HistoryText {
  std::vector<Draw> draws;
  /// The draw announced but not made yet, when the text holds one newer than every draw.
  std::optional<PendingDraw> pending;
  /// Lines with something on them but no number; blank lines are not counted.
  long long skipped = 0;
  /// The 1-based line number of the first such line; 0 when none.
  long long first_skipped_line = 0;
  /// Some line names 福彩3D (3D, 福彩3D), or 排列3 (排列3, 排列三, P3).
  bool names_fc3d = false;
  bool names_pl3 = false;
};

/// Reads a history text in any encoding decode_any_text reads. On each line,
/// dates (YYYY-MM-DD, YYYY/MM/DD, YYYY.MM.DD, YYYY年M月D日, a valid YYYYMMDD,
/// MM-DD, MM/DD), a time right after a date, and the names 3D, 福彩3D, 排列3 and P3
/// are passed over; the first date is the draw's `date` when it has a year (MM-DD
/// takes the period's). Three digits after a 试机号 or 试机 label are the `trial`. The
/// period is the last run of five to seven digits with at least three digits after it
/// (else the first such run, and the line has no number); the number is the first
/// three digits after it, or the line's first three digits when there is no period.
/// A heading line with a column headed 试机 names the trial's column for the lines
/// after it; lines of the full-history layout (期号 日期 百 十 个 试1 试2 试3 机号 …, 12 to
/// 17 fields) are read by position. A line with a period and a 试机号 but no number is
/// announced: the newest such draw newer than every draw is `pending`, an older one
/// fills its draw's trial. A text whose first period is greater than its last is read
/// bottom-up; a period given twice keeps the later line; a draw without a period stays
/// after the draw read before it. Lines end at LF, CR LF or CR. docs/records.md has the
/// whole of it.
HistoryText parse_history(std::string_view bytes);

/// The order of a period: its value, a five-digit period YYNNN counting as 20YYNNN.
long long period_order(std::string_view period);

/// A period in seven-digit form: a five-digit period YYNNN becomes 20YYNNN; any other
/// period is returned as it is.
std::string widened_period(std::string_view period);

/// A history as it is stored: the draws in period order and the pending draw, if any.
struct DrawHistory {
  std::vector<Draw> draws;
  std::optional<PendingDraw> pending;

  friend bool operator==(const DrawHistory&, const DrawHistory&) = default;
};

/// How merge_history treats a period that both histories hold.
enum class MergeRule {
  /// A paste or a file import: the imported number wins, and the date and 试机号 it
  /// carries are set.
  imported_wins,
  /// An online update or the built-in draws: nothing stored is changed. A missing date
  /// or 试机号 is filled in; a number, date or 试机号 given differently is listed.
  stored_wins,
};

/// A stored fact that an imported draw gives differently (MergeRule::stored_wins).
struct DrawDifference {
  std::string period;
  /// "number", "date" or "trial".
  std::string field;
  std::string stored;
  std::string imported;

  friend bool operator==(const DrawDifference&, const DrawDifference&) = default;
};

/// A history with imported draws merged in.
struct MergedHistory {
  /// In period order.
  std::vector<Draw> draws;
  /// The pending draw after the merge: the newer of the two, gone once its number is known.
  std::optional<PendingDraw> pending;
  /// Imported draws new to the history.
  long long added = 0;
  /// Of those, the draws older than the stored newest one: gaps filled.
  long long added_inside = 0;
  /// Stored draws whose number the import changed (MergeRule::imported_wins).
  long long updated = 0;
  /// Stored draws that got a date or a 试机号 they lacked.
  long long dates_filled = 0;
  long long trials_filled = 0;
  /// The stored pending draw got its number.
  bool pending_completed = false;
  /// In period order (MergeRule::stored_wins).
  std::vector<DrawDifference> differences;
};

/// Merges draws in period order (as parse_history gives them) into a stored
/// history in period order, by the rule given. An imported period the history holds
/// (by period_order) keeps its stored form.
MergedHistory merge_history(const DrawHistory& stored, const DrawHistory& imported, MergeRule rule);
/// The same with MergeRule::imported_wins and no pending draws.
MergedHistory merge_history(const std::vector<Draw>& stored, const std::vector<Draw>& imported);

/// A run of periods missing inside one year of a history: first and last, inclusive.
struct PeriodGap {
  std::string first;
  std::string last;

  friend bool operator==(const PeriodGap&, const PeriodGap&) = default;
};

/// The periods missing between draws of the same year, among the draws whose period is
/// at least `from` (all draws when `from` is empty), in seven-digit form and in order.
std::vector<PeriodGap> history_gaps(const std::vector<Draw>& draws, std::string_view from = {});

/// The history as stored text, one draw a line, each line ended by a line feed: "period
/// number", "number", followed by " YYYY-MM-DD" and " 试机号 NNN" when they are known; a
/// pending draw last, as "试机号 NNN 待开奖 period[ date]". parse_history reads it back
/// unchanged.
std::string format_history(const DrawHistory& history);
std::string format_history(const std::vector<Draw>& draws);
/// The same for draws written in place; `format_history({})` gives "".
std::string format_history(std::initializer_list<Draw> draws);

/// What a draw source answered, read by its content, not by its address: the welfare
/// lottery's JSON (result[] with code and red), the sports lottery's JSON (value.list[]
/// with lotteryDrawNum and lotteryDrawResult), an HTML page (its text without tags) or a
/// history text. A byte-order mark, control characters inside JSON strings, times after
/// dates and thousands commas are taken in their stride.
struct DrawAnswer {
  /// "welfare_json", "sports_json", "html" or "text".
  std::string kind;
  /// The draws in period order, periods in seven-digit form; the pending draw.
  DrawHistory history;
  /// Lines of a text that held no number (and, in an HTML page, numbers without a period,
  /// which are dropped).
  long long skipped = 0;
  /// The sports JSON's page count (value.pages), 0 otherwise.
  long long pages = 0;
  /// False when the answer yields no draw with a period, or is a JSON refusal (a state or
  /// errorCode that is not 0, a firewall's {"status":0,"message":null}): 内容读不出.
  bool readable = false;
};

DrawAnswer parse_draw_answer(std::string_view bytes);

}  // namespace engine

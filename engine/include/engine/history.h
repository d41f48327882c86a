#pragma once

#include <cstddef>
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

/// One draw: its period (five to seven digits, or empty) and its number.
struct Draw {
  std::string period;
  /// The number's index 0..999.
  int number = 0;

  friend bool operator==(const Draw&, const Draw&) = default;
};

/// The draws of a history text in period order, and the lines that held no number.
struct HistoryText {
  std::vector<Draw> draws;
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
/// MM-DD, MM/DD) and the names 3D, 福彩3D, 排列3 and P3 are passed over. The period
/// is the last run of five to seven digits with at least three digits after it
/// (else the first such run, and the line has no number); the number is the first
/// three digits after it, or the line's first three digits when there is no period.
/// A text whose first period is greater than its last is read bottom-up; a period
/// given twice keeps the later line; a draw without a period stays after the draw
/// read before it. Lines end at LF, CR LF or CR.
HistoryText parse_history(std::string_view bytes);

/// The order of a period: its value, a five-digit period YYNNN counting as 20YYNNN.
long long period_order(std::string_view period);

/// A history with imported draws merged in.
struct MergedHistory {
  /// In period order.
  std::vector<Draw> draws;
  /// Imported draws new to the history.
  long long added = 0;
  /// Stored draws whose number the import changed.
  long long updated = 0;
};

/// Merges draws in period order (as parse_history gives them) into a stored
/// history in period order. An imported period the history holds (by
/// period_order) replaces that draw's number and keeps its stored form.
MergedHistory merge_history(const std::vector<Draw>& stored, const std::vector<Draw>& imported);

/// The history as stored text: "period number" or "number", one draw a line, each
/// line ended by a line feed. parse_history reads it back unchanged.
std::string format_history(const std::vector<Draw>& draws);

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Draw history: one draw a line, an optional period (期号) and the number. The
// stored file data/history.txt holds the same text, oldest draw first
// (docs/records.md).

/// One draw: its period (a run of five or more digits, or empty) and its number.
struct Draw {
  std::string period;
  /// The number's index 0..999.
  int number = 0;

  friend bool operator==(const Draw&, const Draw&) = default;
};

/// The draws of a history text, in line order, and how many lines held no number.
struct HistoryText {
  std::vector<Draw> draws;
  /// Lines with something on them but no number; blank lines are not counted.
  long long skipped = 0;
};

/// Reads a history text. A line's period is a run of five or more digits at its
/// start (after blanks); its number is the first three digits after the period,
/// or the line's first three digits when there is none; later digits are ignored.
/// Full-width digits count; lines end at LF, CR LF or CR.
HistoryText parse_history(std::string_view text);

/// The stored draws with imported ones merged in, in order: a draw whose period is
/// already known replaces that draw where it stands, every other draw is appended.
std::vector<Draw> merge_history(const std::vector<Draw>& stored, const std::vector<Draw>& imported);

/// The history as stored text: "period number" or "number", one draw a line, each
/// line ended by a line feed. parse_history reads it back unchanged.
std::string format_history(const std::vector<Draw>& draws);

}  // namespace engine

#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Small facts about the lines of a history text, shared by its readers.

/// The value of a run of ASCII digits.
inline int digits_value(std::string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

/// A day that was on the calendar, in the years a draw can have.
inline bool real_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

/// A line the history reader passes over: white space only, ideographic spaces and
/// byte-order marks included.
inline bool blank_line(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' || line[i] == '\f') {
      ++i;
    } else if (line.substr(i, 3) == "\xE3\x80\x80" || line.substr(i, 3) == "\xEF\xBB\xBF") {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace engine

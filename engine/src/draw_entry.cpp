/*
 * Turns typed text about a draw into the fixed forms of a Draw: a period, three trial digits, a
 * date as year-month-day with leading zeros. Blanks around the text are ignored. For a date or
 * trial digits alone, empty text means unknown and gives an empty result, while text that cannot
 * be read throws an EngineError worded for the user.
 */
#include "engine/draw_entry.h"

#include <algorithm>

#include "engine/error.h"
#include "line_text.h"

namespace engine {
namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// A non-negative value with leading zeros to `width` digits.
std::string padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

// Looks from the back of the list for a draw that has a period and adds one to its last three
// digits, restoring the zeros: 2026007 gives 2026008. At 999 the period comes back unchanged, as a
// fourth digit would not fit. With no period in the list the result is empty.
std::string next_period(const std::vector<Draw>& draws) {
  const auto newest = std::find_if(draws.rbegin(), draws.rend(),
                                   [](const Draw& draw) { return !draw.period.empty(); });
  if (newest == draws.rend()) return {};
  // The last three digits count the year's draws; the year before them is left alone.
  std::string next = newest->period;
  const int count = digits_value(std::string_view(next).substr(next.size() - 3));
  if (count >= 999) return next;
  next.replace(next.size() - 3, 3, padded(count + 1, 3));
  return next;
}

std::string read_trial_digits(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return {};
  std::string digits;
  for (char ch : text) {
    if (is_digit(ch)) {
      digits += ch;
    } else if (ch != ' ' && ch != ',' && ch != '-') {
      // Dropping the digits makes the length check below fail, so 12a3 is refused although it
      // holds three digits, while 1-2 3 gives 123.
      digits.clear();
      break;
    }
  }
  if (digits.size() != 3) throw EngineError("试机号要填三位数字，例如 123；空着表示不知道。");
  return digits;
}

std::string read_date_entry(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return {};
  int year = 0;
  int month = 0;
  int day = 0;
  bool read = false;
  if (text.size() == 8 && all_digits(text)) {
    year = digits_value(text.substr(0, 4));
    month = digits_value(text.substr(4, 2));
    day = digits_value(text.substr(6, 2));
    read = true;
  } else if (text.size() >= 8 && all_digits(text.substr(0, 4))) {
    const char sep = text[4];
    // Searching for the same character again means both separators must agree: 2026-06/14 is
    // refused. The shortest form read here, 2026-6-4, has 8 characters, which is why the size test
    // above also covers text[4].
    const std::size_t second = text.find(sep, 5);
    if ((sep == '-' || sep == '/' || sep == '.') && second != std::string_view::npos) {
      const std::string_view m = text.substr(5, second - 5);
      const std::string_view d = text.substr(second + 1);
      if (all_digits(m) && m.size() <= 2 && all_digits(d) && d.size() <= 2) {
        year = digits_value(text.substr(0, 4));
        month = digits_value(m);
        day = digits_value(d);
        read = true;
      }
    }
  }
  if (!read || !real_date(year, month, day))
    throw EngineError("日期要写成 2026-06-14 这样；空着表示不知道。");
  return padded(year, 4) + '-' + padded(month, 2) + '-' + padded(day, 2);
}

PendingDraw read_trial_entry(std::string_view period, std::string_view trial) {
  period = trimmed(period);
  if (!all_digits(period) || period.size() < 5 || period.size() > 7)
    throw EngineError("「本期试机号」前的期号要填五到七位数字，例如 2026233。");
  PendingDraw draw;
  draw.period = std::string(period);
  draw.trial = read_trial_digits(trial);
  // read_trial_digits lets empty text through as unknown, so this entry has to refuse it itself.
  if (draw.trial.empty()) throw EngineError("「本期试机号」要填三位数字，例如 123。");
  return draw;
}

}  // namespace engine

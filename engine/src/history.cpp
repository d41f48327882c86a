#include "engine/history.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>

#include "engine/json_io.h"
#include "engine/numbers.h"
#include "engine/record.h"
#include "engine/text.h"
#include "line_text.h"

namespace engine {
namespace {

constexpr std::size_t kMinPeriodDigits = 5;
constexpr std::size_t kMaxPeriodDigits = 7;
constexpr long long kNoOrder = std::numeric_limits<long long>::min();

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

bool period_like(std::string_view run) {
  return run.size() >= kMinPeriodDigits && run.size() <= kMaxPeriodDigits;
}

// Calls `f` with every line of the text and its 1-based number, without its line end.
template <class F>
void for_each_line(std::string_view text, F f) {
  std::size_t start = 0;
  long long number = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    f(text.substr(start, i - start), ++number);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) f(text.substr(start), ++number);
}

// A line as runs of digits and single characters (UTF-8 sequences).
struct Token {
  std::string_view text;
  bool digits = false;
};

std::vector<Token> tokens_of(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t end = i + 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (is_digit(line[i])) {
      while (end < line.size() && is_digit(line[end])) ++end;
    } else if (lead >= 0xC0) {
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      end = std::min(line.size(), i + length);
    }
    tokens.push_back({line.substr(i, end - i), is_digit(line[i])});
    i = end;
  }
  return tokens;
}

bool real_month_day(int month, int day) { return real_date(2000, month, day); }

std::string date_text(int year, int month, int day) {
  std::string out = std::to_string(year);
  out += month < 10 ? "-0" : "-";
  out += std::to_string(month);
  out += day < 10 ? "-0" : "-";
  out += std::to_string(day);
  return out;
}

// A date that the reader passes over: its year is 0 when the text gives none (MM-DD).
struct DateSeen {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Reads the tokens of a dated text.
class TokenView {
 public:
  explicit TokenView(const std::vector<Token>& tokens) : t_(tokens) {}
  bool run(std::size_t i, std::size_t shortest, std::size_t longest) const {
    return i < t_.size() && t_[i].digits && t_[i].text.size() >= shortest &&
           t_[i].text.size() <= longest;
  }
  bool is(std::size_t i, std::string_view text) const {
    return i < t_.size() && t_[i].text == text;
  }
  bool is_sep(std::size_t i, std::string_view seps) const {
    return i < t_.size() && t_[i].text.size() == 1 &&
           seps.find(t_[i].text[0]) != std::string_view::npos;
  }
  int value(std::size_t i) const { return digits_value(t_[i].text); }
  std::string_view text(std::size_t i) const { return t_[i].text; }
  std::size_t size() const { return t_.size(); }

  // A date with a year starting at token i: its tokens, 0 when none; the date in `seen`
  // (year 0 when it is no real date, which only the 年月日 form passes over).
  std::size_t full_date(std::size_t i, DateSeen& seen) const {
    if (run(i, 4, 4) && is_sep(i + 1, "-/.") && run(i + 2, 1, 2) && is(i + 3, t_[i + 1].text) &&
        run(i + 4, 1, 2) && real_date(value(i), value(i + 2), value(i + 4))) {
      seen = {value(i), value(i + 2), value(i + 4)};
      return 5;
    }
    if (run(i, 4, 4) && is(i + 1, "年") && run(i + 2, 1, 2) && is(i + 3, "月") &&
        run(i + 4, 1, 2)) {
      seen = real_date(value(i), value(i + 2), value(i + 4))
                 ? DateSeen{value(i), value(i + 2), value(i + 4)}
                 : DateSeen{};
      return is(i + 5, "日") ? 6 : 5;
    }
    if (run(i, 8, 8)) {
      const std::string_view d = t_[i].text;
      const int year = digits_value(d.substr(0, 4));
      const int month = digits_value(d.substr(4, 2));
      const int day = digits_value(d.substr(6, 2));
      if (real_date(year, month, day)) {
        seen = {year, month, day};
        return 1;
      }
    }
    return 0;
  }

  // A time of day (H:MM or H:MM:SS) right after a date ending before token i, a blank or T
  // between: its tokens from i, 0 when none.
  std::size_t time_after(std::size_t i) const {
    std::size_t k = i;
    if (is(k, " ") || is(k, "T") || is(k, "\t")) ++k;
    if (!(run(k, 1, 2) && value(k) < 24 && is(k + 1, ":") && run(k + 2, 2, 2) && value(k + 2) < 60))
      return 0;
    k += 3;
    if (is(k, ":") && run(k + 1, 2, 2) && value(k + 1) < 60) k += 2;
    return k - i;
  }

 private:
  const std::vector<Token>& t_;
};

// The date at the start of a text ("2026-10-14(三)", "2026-06-21 21:25:00"), or "".
std::string leading_date(std::string_view text) {
  const std::string normal = normalize_digits(text);
  std::size_t start = 0;
  while (start < normal.size() && (normal[start] == ' ' || normal[start] == '\t')) ++start;
  const std::vector<Token> tokens = tokens_of(std::string_view(normal).substr(start));
  DateSeen seen;
  if (TokenView(tokens).full_date(0, seen) == 0 || seen.year == 0) return {};
  return date_text(seen.year, seen.month, seen.day);
}

// The games a text names.
struct Names {
  bool fc3d = false;
  bool pl3 = false;
};

// What the passed-over pieces of a line tell of its draw.
struct LineFacts {
  std::optional<DateSeen> date;  // the first date on the line
  std::string trial;             // the three digits after a 试机号 label
};

bool ascii_gap(std::string_view text) {
  return text.size() == 1 && !is_digit(text[0]) && static_cast<unsigned char>(text[0]) < 0x80 &&
         !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// Punctuation between a 试机号 label and its digits.
bool label_gap(std::string_view text) {
  static constexpr std::string_view kWide[] = {"：", "\xE3\x80\x80", "【", "】", "（", "）", "“",
                                               "”",  "；",           "，"};
  return ascii_gap(text) || std::find(std::begin(kWide), std::end(kWide), text) != std::end(kWide);
}

// Marks the tokens of dates and times, of lottery names that hold digits and of 试机号s,
// which are not part of the period or the number, notes the games named and keeps the
// line's first date and its 试机号.
std::vector<bool> passed_over(const std::vector<Token>& t, Names& names, LineFacts& facts) {
  std::vector<bool> skip(t.size(), false);
  const TokenView v(t);
  const auto mark = [&](std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count && k < t.size(); ++k) skip[k] = true;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (skip[i]) continue;
    DateSeen seen;
    if (const std::size_t length = v.full_date(i, seen); length > 0) {
      if (!facts.date && seen.year != 0) facts.date = seen;
      if (!facts.date && seen.year == 0) facts.date = DateSeen{-1, 0, 0};  // the first is no date
      mark(i, length);
      mark(i + length, v.time_after(i + length));
    } else if (v.run(i, 2, 2) && v.is_sep(i + 1, "-/") && v.run(i + 2, 2, 2) &&
               real_month_day(v.value(i), v.value(i + 2))) {
      if (!facts.date) facts.date = DateSeen{0, v.value(i), v.value(i + 2)};
      mark(i, 3);
      mark(i + 3, v.time_after(i + 3));
    } else if (v.is(i, "试") && v.is(i + 1, "机")) {
      std::size_t k = i + 2;
      if (v.is(k, "号")) ++k;
      if (v.is(k, "码")) ++k;
      for (int gaps = 0; gaps < 4 && k < t.size() && !t[k].digits && label_gap(t[k].text); ++gaps)
        ++k;
      std::string digits;
      std::size_t last = k;
      for (std::size_t m = k; m < t.size(); ++m) {
        if (t[m].digits) {
          if (digits.size() + t[m].text.size() > 3) {
            digits.clear();
            break;
          }
          digits += t[m].text;
          last = m;
          if (digits.size() == 3) break;
        } else if (digits.empty() || !(v.is_sep(m, " \t,-") || v.is(m, "\xE3\x80\x80"))) {
          break;
        }
      }
      if (digits.size() == 3) {
        mark(k, last - k + 1);
        if (facts.trial.empty()) facts.trial = digits;
      }
    } else if (v.is(i, "试") && v.run(i + 1, 1, 1)) {
      mark(i + 1, 1);  // 试1 试2 试3: the headings of a 试机号's digits
    } else if (v.is(i, "3") && (v.is(i + 1, "D") || v.is(i + 1, "d"))) {
      mark(i, 2);  // 3D, 福彩3D
      names.fc3d = true;
    } else if ((v.is(i, "P") || v.is(i, "p")) && v.is(i + 1, "3")) {
      mark(i, 2);
      names.pl3 = true;
    } else if (v.is(i, "排") && v.is(i + 1, "列") && (v.is(i + 2, "3") || v.is(i + 2, "三"))) {
      mark(i, 3);
      names.pl3 = true;
    }
  }
  return skip;
}

enum class LineRead { blank, draw, no_number, pending };

// The fields of a line split at runs of spaces and tabs; more than `most` gives nothing.
std::vector<std::string_view> fields_of(std::string_view line, std::size_t most) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (fields.size() == most) return {};
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// A whole number as a table shows it: digits, maybe grouped by thousands commas.
bool whole_field(std::string_view field) {
  if (field.empty() || !is_digit(field[0])) return false;
  std::size_t group = 0;
  bool commas = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (is_digit(field[i])) {
      ++group;
    } else if (field[i] == ',' && (commas ? group == 3 : group >= 1 && group <= 3)) {
      commas = true;
      group = 0;
    } else {
      return false;
    }
  }
  return !commas || group == 3;
}

// The full-history layout that sites offer for download: 期号 日期 百 十 个 [试1 试2 试3]
// 机号 球号 销售额 …, 12 to 17 fields, read by position. Nothing when the line is not in it.
std::optional<LineRead> read_full_layout(std::string_view line, Draw& draw) {
  const std::vector<std::string_view> f = fields_of(line, 17);
  if (f.size() < 12 || !all_digits(f[0]) || !period_like(f[0])) return std::nullopt;
  const std::vector<Token> date_tokens = tokens_of(f[1]);
  DateSeen seen;
  if (TokenView(date_tokens).full_date(0, seen) != date_tokens.size() || seen.year == 0)
    return std::nullopt;
  for (std::size_t k = 2; k < f.size(); ++k)
    if (f[k] != "-" && !whole_field(f[k])) return std::nullopt;
  bool made = true;
  std::string number;
  for (std::size_t k = 2; k < 5; ++k) {
    if (f[k] == "-") {
      made = false;
    } else if (f[k].size() == 1) {
      number += f[k];
    } else {
      return std::nullopt;
    }
  }
  std::string trial;
  if (f.size() >= 15 && std::any_of(f.begin() + 5, f.end(),
                                    [](std::string_view x) { return x != "0" && x != "-"; })) {
    for (std::size_t k = 5; k < 8; ++k)
      if (f[k].size() == 1 && is_digit(f[k][0])) trial += f[k];
    if (trial.size() != 3) trial.clear();
  }
  draw = {std::string(f[0]), made ? number_index(number) : 0,
          date_text(seen.year, seen.month, seen.day), trial};
  if (made) return LineRead::draw;
  return trial.empty() ? LineRead::no_number : LineRead::pending;
}

// The columns of a table line: split at tabs, commas or runs of two or more spaces
// (`commas` false: not at commas); byte ranges within the line.
std::vector<std::pair<std::size_t, std::size_t>> columns_of(std::string_view line, bool commas) {
  std::vector<std::pair<std::size_t, std::size_t>> columns;
  const auto separator_at = [&](std::size_t i) -> std::size_t {  // its bytes, 0 when none
    if (line[i] == ' ' || line[i] == '\t' || (commas && line[i] == ',')) return 1;
    if (commas && line.substr(i, 3) == "，") return 3;
    return 0;
  };
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t length = separator_at(i);
    if (length == 0) {
      ++i;
      continue;
    }
    // A run of separators; it splits when it holds a tab or a comma, or two spaces.
    const std::size_t from = i;
    bool splits = false;
    std::size_t spaces = 0;
    while (i < line.size()) {
      const std::size_t n = separator_at(i);
      if (n == 0) break;
      if (line[i] == ' ') {
        ++spaces;
      } else {
        splits = true;
      }
      i += n;
    }
    if (splits || spaces >= 2) {
      if (from > start) columns.emplace_back(start, from);
      start = i;
    }
  }
  if (start < line.size()) columns.emplace_back(start, line.size());
  // Trim single spaces at the ends of each column.
  for (auto& [from, to] : columns) {
    while (from < to && line[from] == ' ') ++from;
    while (to > from && line[to - 1] == ' ') --to;
  }
  return columns;
}

// A heading line whose column headed 试机 holds the 试机号.
struct Header {
  std::size_t columns = 0;
  std::size_t trial = 0;
};

std::optional<Header> header_of(std::string_view line) {
  const auto columns = columns_of(line, true);
  if (columns.size() < 2) return std::nullopt;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const auto [from, to] = columns[k];
    if (line.substr(from, to - from).find("试机") != std::string_view::npos)
      return Header{columns.size(), k};
  }
  return std::nullopt;
}

// Takes the 试机号 out of a line under a header: the trial, and the line with that
// column blanked. Nothing happens when the line does not have the header's columns.
void take_trial_column(std::string& line, const Header& header, std::string& trial) {
  auto columns = columns_of(line, true);
  if (columns.size() != header.columns) columns = columns_of(line, false);
  if (columns.size() != header.columns) return;
  const auto [from, to] = columns[header.trial];
  const std::string_view cell = std::string_view(line).substr(from, to - from);
  const bool plain = std::all_of(cell.begin(), cell.end(),
                                 [](char ch) { return is_digit(ch) || ch == ' ' || ch == '-'; });
  const std::string digits = digits_of(cell);
  if (!plain) return;
  if (digits.size() == 3) trial = digits;
  std::fill(line.begin() + static_cast<std::ptrdiff_t>(from),
            line.begin() + static_cast<std::ptrdiff_t>(to), ' ');
}

// Reads one normalized, non-blank line.
LineRead read_line(const std::string& normal, Draw& draw, Names& names, const Header* header) {
  if (const auto layout = read_full_layout(normal, draw)) return *layout;
  LineFacts facts;
  std::string without_trial;
  std::string_view line = normal;
  if (header != nullptr) {
    without_trial = normal;
    take_trial_column(without_trial, *header, facts.trial);
    line = without_trial;
  }
  const std::vector<Token> tokens = tokens_of(line);
  const std::vector<bool> skip = passed_over(tokens, names, facts);
  std::vector<std::string_view> runs;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].digits && !skip[i]) runs.push_back(tokens[i].text);

  // The draw's date: a date with a year, or a month and day in the period's year.
  const auto date_for = [&](std::string_view period) -> std::string {
    if (!facts.date || facts.date->year < 0) return {};
    DateSeen d = *facts.date;
    if (d.year == 0) {
      if (period.size() == 7) {
        d.year = digits_value(period.substr(0, 4));
      } else if (period.size() == kMinPeriodDigits) {
        d.year = 2000 + digits_value(period.substr(0, 2));
      }
      if (!real_date(d.year, d.month, d.day)) return {};
    }
    return date_text(d.year, d.month, d.day);
  };

  std::size_t after = 0;  // digits after the run being looked at
  for (std::size_t k = runs.size(); k-- > 0;) {
    if (period_like(runs[k]) && after >= 3) {
      std::string digits;
      for (std::size_t j = k + 1; j < runs.size() && digits.size() < 3; ++j) digits += runs[j];
      draw = {std::string(runs[k]), number_index(std::string_view(digits).substr(0, 3)),
              date_for(runs[k]), facts.trial};
      return LineRead::draw;
    }
    after += runs[k].size();
  }
  const auto last_period = std::find_if(runs.rbegin(), runs.rend(), period_like);
  if (last_period != runs.rend()) {
    if (facts.trial.empty()) return LineRead::no_number;
    draw = {std::string(*last_period), 0, date_for(*last_period), facts.trial};
    return LineRead::pending;
  }
  std::string digits;
  for (std::size_t k = 0; k < runs.size() && digits.size() < 3; ++k) digits += runs[k];
  if (digits.size() < 3) return LineRead::no_number;
  draw = {std::string(), number_index(std::string_view(digits).substr(0, 3)), date_for({}),
          facts.trial};
  return LineRead::draw;
}

// A draw's place in period order: the period's order, and for a draw without a
// period its place among the period-less draws next to the draw it follows.
struct Place {
  long long order = 0;
  long long step = 0;
  friend bool operator<(const Place& a, const Place& b) {
    return a.order != b.order ? a.order < b.order : a.step < b.step;
  }
};

// The places of draws in reading order: a draw without a period goes right after
// the draw with a period before it, or before the first one when none is.
std::vector<Place> places_of(const std::vector<Draw>& draws) {
  std::vector<Place> places(draws.size());
  const auto first =
      std::find_if(draws.begin(), draws.end(), [](const Draw& d) { return !d.period.empty(); });
  Place at;
  if (first != draws.end())
    at = {period_order(first->period), -static_cast<long long>(first - draws.begin()) - 1};
  for (std::size_t i = 0; i < draws.size(); ++i) {
    if (draws[i].period.empty()) {
      ++at.step;
    } else {
      at = {period_order(draws[i].period), 0};
    }
    places[i] = at;
  }
  return places;
}

template <class T>
void sort_by_place(std::vector<std::pair<Place, T>>& items) {
  const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(items.begin(), items.end(), before))  // a stored history mostly is
    std::stable_sort(items.begin(), items.end(), before);
}

long long newest_order(const std::vector<Draw>& draws) {
  long long newest = kNoOrder;
  for (const Draw& draw : draws)
    if (!draw.period.empty()) newest = std::max(newest, period_order(draw.period));
  return newest;
}

// Of the draws announced but not made, in reading order (a later one of a period
// counting), the newest one newer than every draw is pending; one whose period has a
// draw gives that draw its 试机号 when it has none.
std::optional<PendingDraw> settle_pending(std::vector<Draw>& draws,
                                          const std::vector<PendingDraw>& announced) {
  if (announced.empty()) return std::nullopt;
  const long long newest = newest_order(draws);
  std::unordered_map<long long, std::size_t> at;
  for (std::size_t i = 0; i < draws.size(); ++i)
    if (!draws[i].period.empty()) at.try_emplace(period_order(draws[i].period), i);
  std::optional<PendingDraw> pending;
  for (const PendingDraw& p : announced) {
    const long long order = period_order(p.period);
    if (order > newest) {
      if (!pending || order >= period_order(pending->period)) pending = p;
    } else if (const auto it = at.find(order); it != at.end() && draws[it->second].trial.empty()) {
      draws[it->second].trial = p.trial;
    }
  }
  return pending;
}

}  // namespace

long long period_order(std::string_view period) {
  long long value = 0;
  for (char ch : period)
    if (is_digit(ch)) value = value * 10 + (ch - '0');
  return period.size() == kMinPeriodDigits ? 2000000 + value : value;
}

std::string widened_period(std::string_view period) {
  if (period.size() == kMinPeriodDigits && all_digits(period)) return "20" + std::string(period);
  return std::string(period);
}

namespace {

// parse_history of a text already decoded to UTF-8.
HistoryText parse_decoded(std::string_view text) {
  HistoryText out;
  struct Read {
    Draw draw;
    long long line;
    bool pending;
  };
  std::vector<Read> read;
  Names names;
  std::optional<Header> header;
  for_each_line(text, [&](std::string_view raw, long long number) {
    std::string line = normalize_digits(raw);
    if (blank_line(line)) return;
    Draw draw;
    switch (read_line(line, draw, names, header ? &*header : nullptr)) {
      case LineRead::blank:
        return;
      case LineRead::no_number:
        if (out.skipped++ == 0) out.first_skipped_line = number;
        if (auto heading = header_of(line)) header = heading;
        return;
      case LineRead::draw:
        read.push_back({std::move(draw), number, false});
        return;
      case LineRead::pending:
        read.push_back({std::move(draw), number, true});
        return;
    }
  });

  out.names_fc3d = names.fc3d;
  out.names_pl3 = names.pl3;
  const auto has_period = [](const Read& r) { return !r.draw.period.empty(); };
  const auto first = std::find_if(read.begin(), read.end(), has_period);
  const auto last = std::find_if(read.rbegin(), read.rend(), has_period);
  if (first != read.end() && period_order(first->draw.period) > period_order(last->draw.period))
    std::reverse(read.begin(), read.end());

  // A period given twice keeps the line written later.
  std::unordered_map<long long, long long> latest;
  for (const Read& r : read)
    if (has_period(r) && !r.pending) {
      long long& line = latest[period_order(r.draw.period)];
      line = std::max(line, r.line);
    }
  std::vector<Draw> kept;
  std::vector<std::pair<long long, PendingDraw>> announced;
  kept.reserve(read.size());
  for (Read& r : read) {
    if (r.pending) {
      announced.emplace_back(r.line, PendingDraw{std::move(r.draw.period), std::move(r.draw.date),
                                                 std::move(r.draw.trial)});
    } else if (!has_period(r) || latest[period_order(r.draw.period)] == r.line) {
      kept.push_back(std::move(r.draw));
    }
  }

  const std::vector<Place> places = places_of(kept);
  std::vector<std::pair<Place, Draw>> items;
  items.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) items.emplace_back(places[i], std::move(kept[i]));
  sort_by_place(items);
  out.draws.reserve(items.size());
  for (auto& item : items) out.draws.push_back(std::move(item.second));

  // Announced draws in the order the lines were written, so that a later line counts.
  std::stable_sort(announced.begin(), announced.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PendingDraw> pendings;
  pendings.reserve(announced.size());
  for (auto& a : announced) pendings.push_back(std::move(a.second));
  out.pending = settle_pending(out.draws, pendings);
  return out;
}

}  // namespace

HistoryText parse_history(std::string_view bytes) { return parse_decoded(decode_any_text(bytes)); }

MergedHistory merge_history(const DrawHistory& stored, const DrawHistory& imported,
                            MergeRule rule) {
  MergedHistory out;
  const bool imported_wins = rule == MergeRule::imported_wins;
  struct Item {
    Draw draw;
    bool stored;
  };
  std::vector<std::pair<Place, Item>> items;
  items.reserve(stored.draws.size() + imported.draws.size());
  std::unordered_map<long long, std::size_t> at;
  const std::vector<Place> stored_places = places_of(stored.draws);
  for (std::size_t i = 0; i < stored.draws.size(); ++i) {
    if (!stored.draws[i].period.empty())
      at.try_emplace(period_order(stored.draws[i].period), items.size());
    items.emplace_back(stored_places[i], Item{stored.draws[i], true});
  }
  const long long stored_newest = newest_order(stored.draws);
  const auto differ = [&](const std::string& period, const char* field, std::string was,
                          std::string given) {
    out.differences.push_back({period, field, std::move(was), std::move(given)});
  };
  // A fact of an imported draw for a period already held.
  const auto take = [&](const std::string& period, std::string& known, const std::string& given,
                        bool is_stored, const char* field, long long& filled) {
    if (given.empty() || known == given) return;
    if (known.empty()) {
      if (is_stored) ++filled;
      known = given;
    } else if (imported_wins || !is_stored) {
      known = given;
    } else {
      differ(period, field, known, given);
    }
  };

  // Period-less imported draws go after (or, leading, before) the stored ones
  // that share their place; an import without any period goes after everything.
  constexpr long long kAfterStored = 1LL << 40;
  std::vector<Place> imported_places = places_of(imported.draws);
  if (std::none_of(imported.draws.begin(), imported.draws.end(),
                   [](const Draw& d) { return !d.period.empty(); }))
    for (Place& place : imported_places) place.order = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < imported.draws.size(); ++i) {
    const Draw& draw = imported.draws[i];
    Place place = imported_places[i];
    if (!draw.period.empty()) {
      const auto [it, fresh] = at.try_emplace(place.order, items.size());
      if (!fresh) {
        Item& known = items[it->second].second;
        if (known.draw.number != draw.number) {
          if (imported_wins || !known.stored) {
            known.draw.number = draw.number;
            if (known.stored) ++out.updated;
          } else {
            differ(known.draw.period, "number", number_text(known.draw.number),
                   number_text(draw.number));
          }
        }
        take(known.draw.period, known.draw.date, draw.date, known.stored, "date", out.dates_filled);
        take(known.draw.period, known.draw.trial, draw.trial, known.stored, "trial",
             out.trials_filled);
        continue;
      }
      if (place.order < stored_newest) ++out.added_inside;
    } else {
      place.step += place.step > 0 ? kAfterStored : -kAfterStored;
    }
    items.emplace_back(place, Item{draw, false});
    ++out.added;
  }
  sort_by_place(items);
  out.draws.reserve(items.size());
  std::vector<bool> was_stored;
  was_stored.reserve(items.size());
  for (auto& item : items) {
    out.draws.push_back(std::move(item.second.draw));
    was_stored.push_back(item.second.stored);
  }

  // The pending draws: one whose period now has a draw gives it its 试机号.
  std::unordered_map<long long, std::size_t> drawn;
  for (std::size_t i = 0; i < out.draws.size(); ++i)
    if (!out.draws[i].period.empty()) drawn.try_emplace(period_order(out.draws[i].period), i);
  const auto complete = [&](const PendingDraw& pending, bool pending_stored) {
    const auto it = drawn.find(period_order(pending.period));
    if (it == drawn.end()) return false;
    Draw& draw = out.draws[it->second];
    if (pending.trial.empty() || draw.trial == pending.trial) return true;
    if (draw.trial.empty()) {
      draw.trial = pending.trial;
      ++out.trials_filled;
    } else if (!imported_wins && pending_stored != was_stored[it->second]) {
      // Under stored_wins, what was stored stays: the draw's, or the stored pending's.
      const std::string& kept = pending_stored ? pending.trial : draw.trial;
      const std::string& given = pending_stored ? draw.trial : pending.trial;
      differ(draw.period, "trial", kept, given);
      draw.trial = kept;
    }
    return true;
  };
  std::optional<PendingDraw> left_stored;
  std::optional<PendingDraw> left_imported;
  if (stored.pending) {
    out.pending_completed = complete(*stored.pending, true);
    if (!out.pending_completed) left_stored = stored.pending;
  }
  if (imported.pending && !complete(*imported.pending, false)) left_imported = imported.pending;
  std::optional<PendingDraw> pending;
  if (left_stored && left_imported) {
    const long long s = period_order(left_stored->period);
    const long long m = period_order(left_imported->period);
    if (s == m) {
      pending = imported_wins ? left_imported : left_stored;
      if (!imported_wins && left_stored->trial != left_imported->trial)
        differ(left_stored->period, "trial", left_stored->trial, left_imported->trial);
      if (!imported_wins && pending->date.empty()) pending->date = left_imported->date;
    } else {
      pending = s > m ? left_stored : left_imported;
    }
  } else {
    pending = left_stored ? left_stored : left_imported;
  }
  if (pending && period_order(pending->period) > newest_order(out.draws)) out.pending = pending;

  std::stable_sort(out.differences.begin(), out.differences.end(),
                   [](const DrawDifference& a, const DrawDifference& b) {
                     return period_order(a.period) < period_order(b.period);
                   });
  return out;
}

MergedHistory merge_history(const std::vector<Draw>& stored, const std::vector<Draw>& imported) {
  return merge_history(DrawHistory{stored, std::nullopt}, DrawHistory{imported, std::nullopt},
                       MergeRule::imported_wins);
}

std::vector<PeriodGap> history_gaps(const std::vector<Draw>& draws, std::string_view from) {
  const long long floor = from.empty() ? kNoOrder : period_order(from);
  std::vector<long long> orders;
  orders.reserve(draws.size());
  for (const Draw& draw : draws) {
    const std::string wide = widened_period(draw.period);
    if (wide.size() != kMaxPeriodDigits || !all_digits(wide)) continue;
    const long long order = period_order(wide);
    if (order >= floor) orders.push_back(order);
  }
  std::sort(orders.begin(), orders.end());
  orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
  const auto text = [](long long order) {
    std::string digits = std::to_string(order);
    return std::string(kMaxPeriodDigits - std::min(kMaxPeriodDigits, digits.size()), '0') + digits;
  };
  std::vector<PeriodGap> gaps;
  for (std::size_t i = 1; i < orders.size(); ++i)
    if (orders[i - 1] / 1000 == orders[i] / 1000 && orders[i] - orders[i - 1] > 1)
      gaps.push_back({text(orders[i - 1] + 1), text(orders[i] - 1)});
  return gaps;
}

namespace {

void append_draws(const std::vector<Draw>& draws, std::string& out) {
  out.reserve(out.size() + draws.size() * 12);
  for (const Draw& draw : draws) {
    if (!draw.period.empty()) (out += draw.period) += ' ';
    out += number_text(draw.number);
    if (!draw.date.empty()) (out += ' ') += draw.date;
    if (!draw.trial.empty()) (out += " 试机号 ") += draw.trial;
    out += '\n';
  }
}

}  // namespace

std::string format_history(const DrawHistory& history) {
  std::string out;
  append_draws(history.draws, out);
  // Written with the 试机号 before the period, so that an older version of the program,
  // which takes the first three digits after the period, reads no draw from it.
  if (const auto& pending = history.pending;
      pending && !pending->period.empty() && !pending->trial.empty()) {
    ((out += "试机号 ") += pending->trial) += " 待开奖 ";
    out += pending->period;
    if (!pending->date.empty()) (out += ' ') += pending->date;
    out += '\n';
  }
  return out;
}

std::string format_history(const std::vector<Draw>& draws) {
  std::string out;
  append_draws(draws, out);
  return out;
}

std::string format_history(std::initializer_list<Draw> draws) {
  return format_history(std::vector<Draw>(draws));
}

namespace {

// A JSON text with the raw control characters that JSON forbids (inside strings, and
// outside them but for white space) replaced by spaces.
std::string json_without_controls(std::string_view text) {
  std::string out(text);
  bool in_string = false;
  bool escaped = false;
  for (char& ch : out) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20) {
      if (in_string || (ch != '\n' && ch != '\r' && ch != '\t')) ch = ' ';
      escaped = false;
      continue;
    }
    if (!in_string) {
      if (ch == '"') in_string = true;
    } else if (escaped) {
      escaped = false;
    } else if (ch == '\\') {
      escaped = true;
    } else if (ch == '"') {
      in_string = false;
    }
  }
  return out;
}

// A field of a JSON object as text: a text as it is, a number as its decimal text;
// anything else, or nothing, gives "".
std::string text_field(const json& object, const char* key) {
  const json* value = field(object, key);
  if (value == nullptr) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value_text(*value);
  return {};
}

// A period as a source gives it: five to seven digits, widened; "" otherwise.
std::string answer_period(const std::string& text) {
  const std::string normal = normalize_digits(text);
  std::string_view trimmed = normal;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (!all_digits(trimmed) || !period_like(trimmed)) return {};
  return widened_period(trimmed);
}

// Three digits, together or apart ("9,0,2", "3 6 9", "512"); "" otherwise.
std::string three_digits(const std::string& text) {
  const std::string digits = digits_of(text);
  return digits.size() == 3 ? digits : std::string();
}

// The draws of a JSON list, newest first or in any order, in period order; entries
// without a number but with a 试机号 are announced.
void finish_answer(std::vector<Draw> draws, std::vector<PendingDraw> announced, DrawAnswer& out) {
  std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
    return period_order(a.period) < period_order(b.period);
  });
  // A period given twice keeps the first entry (a source lists the newest first).
  draws.erase(std::unique(draws.begin(), draws.end(),
                          [](const Draw& a, const Draw& b) {
                            return period_order(a.period) == period_order(b.period);
                          }),
              draws.end());
  std::reverse(announced.begin(), announced.end());  // the entry listed first counts
  out.history.pending = settle_pending(draws, announced);
  out.history.draws = std::move(draws);
}

// The welfare lottery's answer: {"state":0, "result":[{"code","date","red"}, …]}.
void read_welfare(const json& answer, DrawAnswer& out) {
  out.kind = "welfare_json";
  if (const json* state = field(answer, "state"); state != nullptr && value_text(*state) != "0")
    return;
  std::vector<Draw> draws;
  std::vector<PendingDraw> announced;
  for (const json& entry : answer["result"]) {
    if (!entry.is_object()) continue;
    const std::string period = answer_period(text_field(entry, "code"));
    if (period.empty()) continue;
    const std::string number = three_digits(text_field(entry, "red"));
    const std::string date = leading_date(text_field(entry, "date"));
    // Only a field that plainly is the 试机号 gives one.
    std::string trial = three_digits(text_field(entry, "sjh"));
    if (trial.empty()) trial = three_digits(text_field(entry, "trial"));
    if (!number.empty()) {
      draws.push_back({period, number_index(number), date, trial});
    } else if (!trial.empty()) {
      announced.push_back({period, date, trial});
    }
  }
  finish_answer(std::move(draws), std::move(announced), out);
}

// The sports lottery's answer: {"errorCode":"0", "value":{"pages", "list":[{
// "lotteryDrawNum", "lotteryDrawResult", "lotteryDrawTime"}, …]}}.
void read_sports(const json& answer, DrawAnswer& out) {
  out.kind = "sports_json";
  if (const json* code = field(answer, "errorCode"); code != nullptr && value_text(*code) != "0")
    return;
  const json& value = answer["value"];
  out.pages = std::max(0LL, parse_whole(text_field(value, "pages")).value_or(0));
  std::vector<Draw> draws;
  for (const json& entry : value["list"]) {
    if (!entry.is_object()) continue;
    const std::string period = answer_period(text_field(entry, "lotteryDrawNum"));
    const std::string number = three_digits(text_field(entry, "lotteryDrawResult"));
    if (period.empty() || number.empty()) continue;
    draws.push_back(
        {period, number_index(number), leading_date(text_field(entry, "lotteryDrawTime"))});
  }
  finish_answer(std::move(draws), {}, out);
}

bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - std::min(at, text.size()) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char ch = text[at + i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != word[i]) return false;
  }
  return true;
}

// Where `word` (lower case) next stands in the text from `at`, ignoring case; npos when not.
std::size_t find_nocase(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t i = at; i < text.size(); ++i)
    if (starts_with_nocase(text, i, word)) return i;
  return std::string_view::npos;
}

void append_code_point(std::string& out, unsigned long code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An entity at `at` ("&nbsp;", "&#21;", "&#x4E00;"): appends what it stands for and
// returns its length; 0 when it is none known.
std::size_t entity(std::string_view text, std::size_t at, std::string& out) {
  const std::size_t end = text.find(';', at);
  if (end == std::string_view::npos || end - at > 10) return 0;
  const std::string_view name = text.substr(at + 1, end - at - 1);
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"nbsp", " "},  {"amp", "&"},  {"lt", "<"},   {"gt", ">"},
      {"quot", "\""}, {"apos", "'"}, {"ensp", " "}, {"emsp", " "},
  };
  for (const auto& [word, stands] : kNamed) {
    if (name == word) {
      out += stands;
      return end - at + 1;
    }
  }
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    unsigned long code = 0;
    for (char ch : digits) {
      int d = -1;
      if (is_digit(ch)) d = ch - '0';
      if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
      if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
      if (d < 0) return 0;
      code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    append_code_point(out, code == 0xA0 ? ' ' : code);
    return end - at + 1;
  }
  return 0;
}

// An HTML page's text: tags removed, the ends of rows, paragraphs, blocks and list items
// and <br> ending lines, the ends of table cells as tabs, script and style dropped,
// entities decoded.
std::string html_text(std::string_view html) {
  static constexpr std::string_view kLineEnds[] = {"br",     "/tr", "/p",  "/div",    "/li", "tr",
                                                   "/h1",    "/h2", "/h3", "/h4",     "/h5", "/h6",
                                                   "/table", "/ul", "/ol", "/option", "/dd", "/dt"};
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const char ch = html[i];
    if (ch == '&') {
      const std::size_t used = entity(html, i, out);
      if (used > 0) {
        i += used;
      } else {
        out += ch;
        ++i;
      }
      continue;
    }
    if (ch != '<') {
      out += ch;
      ++i;
      continue;
    }
    if (html.substr(i, 4) == "<!--") {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const std::size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;
    // The tag's name, lower case, with its slash.
    std::string name;
    for (std::size_t k = i + 1; k < close && name.size() < 10; ++k) {
      char c = html[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '/' && name.empty())) {
        name += c;
      } else {
        break;
      }
    }
    i = close + 1;
    if (name == "script" || name == "style" || name == "title") {
      const std::size_t end = find_nocase(html, i, "</" + name);
      if (end == std::string_view::npos) break;
      const std::size_t end_close = html.find('>', end);
      if (end_close == std::string_view::npos) break;
      i = end_close + 1;
    } else if (name == "/td" || name == "/th") {
      out += '\t';
    } else if (std::find(std::begin(kLineEnds), std::end(kLineEnds), name) != std::end(kLineEnds)) {
      out += '\n';
    }
  }
  return out;
}

void widen(DrawHistory& history) {
  for (Draw& draw : history.draws) draw.period = widened_period(draw.period);
  if (history.pending) history.pending->period = widened_period(history.pending->period);
}

void read_text_answer(std::string_view utf8, const char* kind, DrawAnswer& out) {
  out.kind = kind;
  HistoryText text = parse_decoded(utf8);
  out.history.draws = std::move(text.draws);
  out.history.pending = std::move(text.pending);
  out.skipped = text.skipped;
  widen(out.history);
}

DrawAnswer read_answer(std::string_view bytes) {
  DrawAnswer out;
  out.kind = "text";
  if (bytes.size() > kMaxHistoryBytes) return out;
  const std::string decoded = decode_any_text(bytes);
  std::string_view body = decoded;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  std::size_t start = 0;
  while (start < body.size() &&
         (body[start] == ' ' || body[start] == '\t' || body[start] == '\r' || body[start] == '\n'))
    ++start;
  const char first = start < body.size() ? body[start] : '\0';
  if (first == '{') {
    std::optional<json> answer;
    try {
      answer = parse_json(json_without_controls(body));
    } catch (const std::exception&) {
      answer.reset();
    }
    if (answer && answer->is_object()) {
      const json* result = field(*answer, "result");
      const json* value = field(*answer, "value");
      if (result != nullptr && result->is_array()) {
        read_welfare(*answer, out);
      } else if (value != nullptr && value->is_object() && field(*value, "list") != nullptr &&
                 (*value)["list"].is_array()) {
        read_sports(*answer, out);
      }
      // Any other JSON (a firewall's {"status":0,"message":null}) holds no draws.
      out.readable = std::any_of(out.history.draws.begin(), out.history.draws.end(),
                                 [](const Draw& d) { return !d.period.empty(); });
      return out;
    }
  }
  if (first == '<') {
    read_text_answer(html_text(body.substr(start)), "html", out);
    // A page's numbers without a period (page counts, totals) are no draws.
    const auto without = std::remove_if(out.history.draws.begin(), out.history.draws.end(),
                                        [](const Draw& d) { return d.period.empty(); });
    out.skipped += out.history.draws.end() - without;
    out.history.draws.erase(without, out.history.draws.end());
  } else {
    read_text_answer(decoded, "text", out);
  }
  out.readable = std::any_of(out.history.draws.begin(), out.history.draws.end(),
                             [](const Draw& d) { return !d.period.empty(); });
  return out;
}

}  // namespace

DrawAnswer parse_draw_answer(std::string_view bytes) {
  try {
    return read_answer(bytes);
  } catch (const std::exception&) {
    DrawAnswer out;
    out.kind = "text";
    return out;
  }
}

}  // namespace engine

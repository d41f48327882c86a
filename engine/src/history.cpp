#include "engine/history.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/numbers.h"
#include "engine/text.h"

namespace engine {
namespace {

constexpr std::size_t kMinPeriodDigits = 5;
constexpr std::size_t kMaxPeriodDigits = 7;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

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

int value_of(std::string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

bool real_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

bool real_month_day(int month, int day) { return real_date(2000, month, day); }

// The games a text names.
struct Names {
  bool fc3d = false;
  bool pl3 = false;
};

// Marks the tokens of dates and of lottery names that hold digits, which are
// not part of the period or the number, and notes the games named.
std::vector<bool> passed_over(const std::vector<Token>& t, Names& names) {
  std::vector<bool> skip(t.size(), false);
  const auto run = [&](std::size_t i, std::size_t shortest, std::size_t longest) {
    return i < t.size() && t[i].digits && t[i].text.size() >= shortest &&
           t[i].text.size() <= longest;
  };
  const auto is = [&](std::size_t i, std::string_view text) {
    return i < t.size() && t[i].text == text;
  };
  const auto is_sep = [&](std::size_t i, std::string_view seps) {
    return i < t.size() && t[i].text.size() == 1 &&
           seps.find(t[i].text[0]) != std::string_view::npos;
  };
  const auto mark = [&](std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count && k < t.size(); ++k) skip[k] = true;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (skip[i]) continue;
    if (run(i, 4, 4) && is_sep(i + 1, "-/.") && run(i + 2, 1, 2) && is(i + 3, t[i + 1].text) &&
        run(i + 4, 1, 2) &&
        real_date(value_of(t[i].text), value_of(t[i + 2].text), value_of(t[i + 4].text))) {
      mark(i, 5);
    } else if (run(i, 4, 4) && is(i + 1, "年") && run(i + 2, 1, 2) && is(i + 3, "月") &&
               run(i + 4, 1, 2)) {
      mark(i, is(i + 5, "日") ? 6 : 5);
    } else if (run(i, 8, 8) &&
               real_date(value_of(t[i].text.substr(0, 4)), value_of(t[i].text.substr(4, 2)),
                         value_of(t[i].text.substr(6, 2)))) {
      mark(i, 1);
    } else if (run(i, 2, 2) && is_sep(i + 1, "-/") && run(i + 2, 2, 2) &&
               real_month_day(value_of(t[i].text), value_of(t[i + 2].text))) {
      mark(i, 3);
    } else if (is(i, "3") && (is(i + 1, "D") || is(i + 1, "d"))) {
      mark(i, 2);  // 3D, 福彩3D
      names.fc3d = true;
    } else if ((is(i, "P") || is(i, "p")) && is(i + 1, "3")) {
      mark(i, 2);
      names.pl3 = true;
    } else if (is(i, "排") && is(i + 1, "列") && (is(i + 2, "3") || is(i + 2, "三"))) {
      mark(i, 3);
      names.pl3 = true;
    }
  }
  return skip;
}

bool blank(std::string_view line) {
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

enum class LineRead { blank, draw, no_number };

LineRead read_line(std::string_view raw, Draw& draw, Names& names) {
  const std::string line = normalize_digits(raw);
  if (blank(line)) return LineRead::blank;
  const std::vector<Token> tokens = tokens_of(line);
  const std::vector<bool> skip = passed_over(tokens, names);
  std::vector<std::string_view> runs;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].digits && !skip[i]) runs.push_back(tokens[i].text);

  const auto period_like = [](std::string_view run) {
    return run.size() >= kMinPeriodDigits && run.size() <= kMaxPeriodDigits;
  };
  std::size_t after = 0;  // digits after the run being looked at
  for (std::size_t k = runs.size(); k-- > 0;) {
    if (period_like(runs[k]) && after >= 3) {
      std::string digits;
      for (std::size_t j = k + 1; j < runs.size() && digits.size() < 3; ++j) digits += runs[j];
      draw = {std::string(runs[k]), number_index(std::string_view(digits).substr(0, 3))};
      return LineRead::draw;
    }
    after += runs[k].size();
  }
  if (std::any_of(runs.begin(), runs.end(), period_like)) return LineRead::no_number;
  std::string digits;
  for (std::size_t k = 0; k < runs.size() && digits.size() < 3; ++k) digits += runs[k];
  if (digits.size() < 3) return LineRead::no_number;
  draw = {std::string(), number_index(std::string_view(digits).substr(0, 3))};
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
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

long long period_order(std::string_view period) {
  long long value = 0;
  for (char ch : period)
    if (is_digit(ch)) value = value * 10 + (ch - '0');
  return period.size() == kMinPeriodDigits ? 2000000 + value : value;
}

HistoryText parse_history(std::string_view bytes) {
  HistoryText out;
  struct Read {
    Draw draw;
    long long line;
  };
  std::vector<Read> read;
  Names names;
  for_each_line(decode_any_text(bytes), [&](std::string_view line, long long number) {
    Draw draw;
    switch (read_line(line, draw, names)) {
      case LineRead::blank:
        return;
      case LineRead::no_number:
        if (out.skipped++ == 0) out.first_skipped_line = number;
        return;
      case LineRead::draw:
        read.push_back({std::move(draw), number});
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
    if (has_period(r)) {
      long long& line = latest[period_order(r.draw.period)];
      line = std::max(line, r.line);
    }
  std::vector<Draw> kept;
  kept.reserve(read.size());
  for (Read& r : read)
    if (!has_period(r) || latest[period_order(r.draw.period)] == r.line)
      kept.push_back(std::move(r.draw));

  const std::vector<Place> places = places_of(kept);
  std::vector<std::pair<Place, Draw>> items;
  items.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) items.emplace_back(places[i], std::move(kept[i]));
  sort_by_place(items);
  out.draws.reserve(items.size());
  for (auto& item : items) out.draws.push_back(std::move(item.second));
  return out;
}

MergedHistory merge_history(const std::vector<Draw>& stored, const std::vector<Draw>& imported) {
  MergedHistory out;
  std::vector<std::pair<Place, Draw>> items;
  items.reserve(stored.size() + imported.size());
  std::unordered_map<long long, std::size_t> at;
  const std::vector<Place> stored_places = places_of(stored);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (!stored[i].period.empty()) at.try_emplace(period_order(stored[i].period), i);
    items.emplace_back(stored_places[i], stored[i]);
  }
  // Period-less imported draws go after (or, leading, before) the stored ones
  // that share their place; an import without any period goes after everything.
  constexpr long long kAfterStored = 1LL << 40;
  std::vector<Place> imported_places = places_of(imported);
  if (std::none_of(imported.begin(), imported.end(),
                   [](const Draw& d) { return !d.period.empty(); }))
    for (Place& place : imported_places) place.order = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < imported.size(); ++i) {
    const Draw& draw = imported[i];
    Place place = imported_places[i];
    if (!draw.period.empty()) {
      const auto [it, fresh] = at.try_emplace(place.order, items.size());
      if (!fresh) {
        Draw& known = items[it->second].second;
        if (known.number != draw.number) {
          known.number = draw.number;
          if (it->second < stored.size()) ++out.updated;
        }
        continue;
      }
    } else {
      place.step += place.step > 0 ? kAfterStored : -kAfterStored;
    }
    items.emplace_back(place, draw);
    ++out.added;
  }
  sort_by_place(items);
  out.draws.reserve(items.size());
  for (auto& item : items) out.draws.push_back(std::move(item.second));
  return out;
}

std::string format_history(const std::vector<Draw>& draws) {
  std::string out;
  out.reserve(draws.size() * 12);
  for (const Draw& draw : draws) {
    if (!draw.period.empty()) (out += draw.period) += ' ';
    (out += number_text(draw.number)) += '\n';
  }
  return out;
}

}  // namespace engine

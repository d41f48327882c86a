#include "engine/history.h"

#include <unordered_map>

#include "engine/numbers.h"
#include "engine/text.h"

namespace engine {
namespace {

constexpr std::size_t kMinPeriodDigits = 5;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Blanks before a period: ASCII blanks, U+3000 and a byte-order mark U+FEFF.
std::string_view skip_blanks(std::string_view line) {
  for (;;) {
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\v' ||
                          line.front() == '\f')) {
      line.remove_prefix(1);
    } else if (line.substr(0, 3) == "\xE3\x80\x80" || line.substr(0, 3) == "\xEF\xBB\xBF") {
      line.remove_prefix(3);
    } else {
      return line;
    }
  }
}

// Calls `f` with every line of the text, without its line end.
template <class F>
void for_each_line(std::string_view text, F f) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    f(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) f(text.substr(start));
}

}  // namespace

HistoryText parse_history(std::string_view text) {
  HistoryText out;
  for_each_line(text, [&](std::string_view raw) {
    const std::string normal = normalize_digits(raw);
    std::string_view line = skip_blanks(normal);
    std::size_t run = 0;
    while (run < line.size() && is_digit(line[run])) ++run;
    Draw draw;
    if (run >= kMinPeriodDigits) {
      draw.period = std::string(line.substr(0, run));
      line.remove_prefix(run);
    }
    const std::string digits = digits_of(line);
    if (digits.size() < 3) {
      if (!skip_blanks(line).empty() || !draw.period.empty()) ++out.skipped;
      return;
    }
    draw.number = number_index(std::string_view(digits).substr(0, 3));
    out.draws.push_back(std::move(draw));
  });
  return out;
}

std::vector<Draw> merge_history(const std::vector<Draw>& stored,
                                const std::vector<Draw>& imported) {
  std::vector<Draw> out = stored;
  std::unordered_map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (!out[i].period.empty()) at.try_emplace(out[i].period, i);
  for (const Draw& draw : imported) {
    if (!draw.period.empty()) {
      const auto [it, fresh] = at.try_emplace(draw.period, out.size());
      if (!fresh) {
        out[it->second] = draw;
        continue;
      }
    }
    out.push_back(draw);
  }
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

/*
 * Finds periods that one history text gives with different numbers. It first counts the lines that
 * are not blank and returns nothing when the draws, skipped lines and pending entry of the earlier
 * parse cover them. Otherwise it parses each line again on its own, groups the numbers by period
 * and keeps the groups that disagree.
 */
#include "engine/history_conflicts.h"

#include <unordered_map>

#include "engine/text.h"
#include "line_text.h"

namespace engine {
namespace {

// Calls `f` with every line of the text, without its line end.
template <class F>
void for_each_line(std::string_view text, F f) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    f(text.substr(start, i - start));
    // A CR LF pair is one line end: "a\r\nb" gives two lines, not an empty one between them.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A line end at the very end of the text adds no empty last line.
  if (start < text.size()) f(text.substr(start));
}

}  // namespace

std::vector<PeriodConflict> period_conflicts(std::string_view bytes, const HistoryText& parsed) {
  const std::string text = decode_any_text(bytes);
  long long filled = 0;
  for_each_line(text, [&](std::string_view line) { filled += blank_line(line) ? 0 : 1; });
  const auto accounted = static_cast<long long>(parsed.draws.size()) + parsed.skipped +
                         (parsed.pending.has_value() ? 1 : 0);
  if (accounted >= filled) return {};

  // Each line read on its own, as parse_history reads it within the text.
  std::vector<PeriodConflict> periods;
  std::unordered_map<long long, std::size_t> at;
  for_each_line(text, [&](std::string_view line) {
    if (blank_line(line)) return;
    const HistoryText one = parse_history(line);
    if (one.draws.size() != 1 || one.draws[0].period.empty()) return;
    const Draw& draw = one.draws[0];
    // The map holds a position in `periods`, taken before the push, so it names the slot a fresh
    // period is about to fill and the result keeps the order of first appearance.
    const auto [it, fresh] = at.try_emplace(period_order(draw.period), periods.size());
    if (fresh) periods.push_back({draw.period, {}});
    periods[it->second].numbers.push_back(draw.number);
  });
  std::vector<PeriodConflict> conflicts;
  for (PeriodConflict& period : periods) {
    const std::vector<int>& numbers = period.numbers;
    bool differ = false;
    for (int number : numbers) differ = differ || number != numbers.front();
    if (differ) conflicts.push_back(std::move(period));
  }
  return conflicts;
}

}  // namespace engine

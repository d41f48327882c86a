/*
 * Counts how a list of draws spreads over the values of a figure and sets that beside the share of
 * the 1000 numbers that take each value. The figures are built once, on first use, as tables from
 * number to row, so a request needs one lookup per draw. The list of figures offered and the
 * statistics read the same tables, so the ids of the one are those the other accepts. The
 * statistics and their caption both take the newest draws from the back of the list, so it must
 * run from oldest to newest.
 */
#include "engine/distribution.h"

#include <array>
#include <cstdint>

#include "engine/error.h"
#include "engine/numbers.h"
#include "engine/schema.h"

namespace engine {
namespace {

// A figure's values and, for every number, the value it takes.
struct FigureDef {
  DistributionFigure figure;
  std::vector<SchemaOption> values;
  std::array<std::uint8_t, kNumberCount> row_of{};
  std::vector<int> numbers;
};

// The rows and labels of this figure are the options of the catalogue's shape6 block. A block of
// that id without options is passed over, and finding none at all is an error.
const std::vector<SchemaOption>& shape_options() {
  for (const SchemaPage& page : schema().pages)
    for (const SchemaBlock& block : page.blocks)
      if (block.id == "shape6" && block.options) return *block.options;
  throw EngineError("条件目录里没有「shape6」。");
}

// Rows are matched by text, so a whole-number metric is turned into its decimal digits first.
std::string text_of(const MetricValue& value) {
  if (const int* n = std::get_if<int>(&value)) return std::to_string(*n);
  return std::get<std::string>(value);
}

FigureDef make_figure(std::string id, std::string title, std::string_view metric,
                      std::vector<SchemaOption> values) {
  FigureDef def{{std::move(id), std::move(title)}, std::move(values), {}, {}};
  def.numbers.assign(def.values.size(), 0);
  const std::size_t field = metric_index(metric).value();
  for (int n = 0; n < kNumberCount; ++n) {
    const std::string value = text_of(metric_value(feat()[static_cast<std::size_t>(n)], field));
    std::size_t row = 0;
    while (row < def.values.size() && def.values[row].value != value) ++row;
    // The listed values must cover every number. A value missing from the list stops the build,
    // since the number would otherwise have no row to be counted in.
    if (row == def.values.size())
      throw EngineError("分布目录有误：号码 " + number_text(n) + " 的「" + def.figure.title +
                        "」是“" + value + "”，不在所列的值里。");
    // The row is kept in eight bits, so a figure can list at most 256 values.
    def.row_of[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(row);
    ++def.numbers[row];
  }
  return def;
}

const std::vector<FigureDef>& figure_defs() {
  static const std::vector<FigureDef> defs = [] {
    std::vector<SchemaOption> kinds;
    for (Kind k : {Kind::bao, Kind::zu3, Kind::zu6})
      kinds.push_back({std::string(kind_key(k)), std::string(kind_name(k))});
    std::vector<FigureDef> out;
    out.push_back(make_figure("sum", "和值", "sum", _opts(0, 27)));
    out.push_back(make_figure("span", "跨度", "span", _opts(0, 9)));
    out.push_back(make_figure("kind", "形态", "kind", std::move(kinds)));
    out.push_back(make_figure("shape", "组选形态", "shape", shape_options()));
    return out;
  }();
  return defs;
}

double fraction(long long part, long long whole) {
  return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

const std::vector<DistributionFigure>& distribution_figures() {
  static const std::vector<DistributionFigure> figures = [] {
    std::vector<DistributionFigure> out;
    for (const FigureDef& def : figure_defs()) out.push_back(def.figure);
    return out;
  }();
  return figures;
}

// Stays in whole numbers, so a tie rounds up exactly: 1 of 16 is 6.25%, and (2000 + 16) / 32 = 63
// tenths gives 6.3%. With nothing to divide by, the result is a dash.
std::string share_text(long long part, long long whole) {
  if (whole <= 0) return "—";
  // Tenths of a percent, rounded half up.
  const long long tenths = (2000 * part + whole) / (2 * whole);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

Distribution distribution(const std::vector<Draw>& draws, long long last, std::string_view figure) {
  const FigureDef* def = nullptr;
  for (const FigureDef& candidate : figure_defs())
    if (candidate.figure.id == figure) def = &candidate;
  if (def == nullptr) throw EngineError("没有“" + std::string(figure) + "”这种分布。");

  // A `last` of 0 or less, or one no smaller than the list, takes every draw. With 100 draws and a
  // `last` of 30 the loop starts at index 70.
  const std::size_t total = last > 0 && static_cast<std::size_t>(last) < draws.size()
                                ? static_cast<std::size_t>(last)
                                : draws.size();
  std::vector<long long> counts(def->values.size(), 0);
  for (std::size_t i = draws.size() - total; i < draws.size(); ++i) {
    const int number = draws[i].number;
    // The number is used as an index into row_of, so its range is checked before the lookup.
    if (number < 0 || number >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(number) + " 不在 0–999 之间。");
    ++counts[def->row_of[static_cast<std::size_t>(number)]];
  }

  Distribution out;
  out.figure = def->figure.id;
  out.title = def->figure.title;
  out.draws = static_cast<long long>(total);
  for (std::size_t row = 0; row < def->values.size(); ++row) {
    DistributionRow r;
    r.value = def->values[row].value;
    r.label = def->values[row].label;
    r.count = counts[row];
    r.share = fraction(r.count, out.draws);
    r.share_text = share_text(r.count, out.draws);
    // Counted over all numbers rather than over the draws: the share the row would have if each
    // number came up equally often.
    r.numbers = def->numbers[row];
    r.number_share = fraction(r.numbers, kNumberCount);
    r.number_share_text = share_text(r.numbers, kNumberCount);
    out.rows.push_back(std::move(r));
  }
  return out;
}

std::string covered_draws(const std::vector<Draw>& draws, long long last,
                          const std::optional<std::string>& newest_known) {
  if (draws.empty()) return {};
  const std::size_t total = last > 0 && static_cast<std::size_t>(last) < draws.size()
                                ? static_cast<std::size_t>(last)
                                : draws.size();
  const Draw& oldest = draws[draws.size() - total];
  const Draw& newest = draws.back();
  const std::string count = std::to_string(total);
  std::string out;
  // A range needs the period of both ends. If either is empty, the caption gives only the number
  // of draws.
  if (oldest.period.empty() || newest.period.empty()) {
    out = "统计最近 " + count + " 期";
  } else if (total == 1) {
    out = "统计 " + newest.period + " 共 1 期";
  } else {
    out = "统计 " + oldest.period + "–" + newest.period + " 共 " + count + " 期";
  }
  // The hint to update appears only when the known period comes later than the newest one in the
  // list, so both must be present to be compared.
  if (newest_known && !newest_known->empty() && !newest.period.empty() &&
      period_order(*newest_known) > period_order(newest.period)) {
    out += "，未含最新一期 " + *newest_known + "，请先在线更新";
  }
  return out + "。";
}

}  // namespace engine

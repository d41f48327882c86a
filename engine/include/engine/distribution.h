#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"

namespace engine {

// How the chosen draws spread over the values of one figure (和值, 跨度, 形态, 组选形态),
// beside how the 1000 numbers spread over them: what chance alone gives.

/// A figure a distribution can be taken of: its id and its name.
struct DistributionFigure {
  std::string id;
  std::string title;
};

/// The figures, in the order they are offered: "sum" 和值, "span" 跨度, "kind" 形态, "shape"
/// 组选形态.
const std::vector<DistributionFigure>& distribution_figures();

/// One value of a figure.
struct DistributionRow {
  /// The value ("13", "zu6", "shun") and what it is called ("13", "组六", "顺子").
  std::string value;
  std::string label;
  /// The draws that took it, and their share of the draws: 0 to 1, and as text
  /// ("12.3%", one decimal, rounded half up; "—" without draws).
  long long count = 0;
  double share = 0;
  std::string share_text;
  /// The numbers 000–999 that take it, and their share of the 1000.
  int numbers = 0;
  double number_share = 0;
  std::string number_share_text;
};

/// A figure's values over the newest draws.
struct Distribution {
  std::string figure;
  std::string title;
  /// The draws counted.
  long long draws = 0;
  /// Every value of the figure, in order, drawn or not.
  std::vector<DistributionRow> rows;
};

/// The distribution of `figure` (an id of distribution_figures()) over the newest `last` of
/// draws given oldest first (0, or more than there are, means all). Throws EngineError on an
/// unknown figure.
Distribution distribution(const std::vector<Draw>& draws, long long last, std::string_view figure);

/// `part` of `whole` as a percentage with one decimal, rounded half up: share_text(75, 1000)
/// is "7.5%"; "—" when `whole` is 0.
std::string share_text(long long part, long long whole);

/// The sentence that says which draws a figure covers, the newest `last` of draws given
/// oldest first (0 means all): "统计 2026315–2026344 共 30 期。"; "统计最近 30 期。" when the
/// draws have no periods; "" without draws. When `newest_known` is a period newer than the
/// newest draw (a 试机号's period, a source's newest period), it adds that the figure lacks
/// it: "统计 2026315–2026344 共 30 期，未含最新一期 2026345，请先在线更新。"
std::string covered_draws(const std::vector<Draw>& draws, long long last,
                          const std::optional<std::string>& newest_known = std::nullopt);

}  // namespace engine

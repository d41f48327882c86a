#pragma once

#include <string>
#include <vector>

#include <QString>

#include <engine/backtest.h>

namespace qingshu {

// How the history tab words the figures of a back-test.

/// "40.0%": `part` of `whole` with one decimal; "—" when `whole` is 0.
QString percent_text(long long part, long long whole);
/// The failed conditions of a draw as the draw check words them: joined by "；".
QString failed_text(const std::vector<std::string>& failed);
/// The summary of a back-test, one sentence a line: the draws checked (and skipped for want of
/// a reference), the hits, the money and the runs of misses.
QString summary_text(const engine::BacktestResult& test, const engine::BacktestSummary& money);
/// What a checked draw's cell says on hover: "第 2026101 期 123" and, on a second line, "全部通过"
/// or the conditions the drawn number failed.
QString draw_tip(const engine::BacktestDraw& draw);

}  // namespace qingshu

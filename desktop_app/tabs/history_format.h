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
/// The summary of a back-test, one sentence a line.
QString summary_text(const engine::BacktestResult& test, const engine::BacktestSummary& money);

}  // namespace qingshu

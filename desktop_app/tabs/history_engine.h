#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <engine/backtest.h>
#include <engine/history.h>

namespace qingshu::history {

// The draw history and the back-test as the history tab uses them: every call into the
// engine for them goes through here.

/// One past draw: its period (期号, may be empty) and its number.
using Draw = engine::Draw;
/// What a kept draw pays one ticket, in yuan.
using Prizes = engine::Prizes;

/// The number of a draw, as shown.
QString number_text(int number);
/// "豹子", "组三" or "组六".
QString shape_text(int number);

/// A back-test and its money side.
struct Result {
  engine::BacktestResult test;
  engine::BacktestSummary money;
};

/// Checks the newest `last` draws (all of them when absent or more than there are)
/// against a shrink request. Throws engine::EngineError on a bad request.
Result run(const engine::json& shrink, const std::vector<Draw>& history,
           std::optional<long long> last, const Prizes& prizes);

}  // namespace qingshu::history

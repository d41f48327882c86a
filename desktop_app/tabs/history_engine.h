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
/// The draws that a text holds, oldest first, and how many of its lines hold no number.
using ParsedText = engine::HistoryText;
/// What a kept draw pays one ticket, in yuan.
using Prizes = engine::Prizes;

/// Reads draws from text, one a line.
ParsedText parse_text(const std::string& text);
/// The stored history with the imported draws merged in: a known period is replaced,
/// the others are appended in order.
std::vector<Draw> merge(const std::vector<Draw>& stored, const std::vector<Draw>& imported);
/// The text of data/history.txt for the draws.
std::string file_text(const std::vector<Draw>& draws);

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

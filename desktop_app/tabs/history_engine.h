#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <engine/numbers.h>

namespace qingshu::history {

// The draw history and the back-test as the history tab uses them: every call into the
// engine for them goes through here.

/// One past draw: its period (期号, may be empty) and its number.
struct Draw {
  std::string period;
  std::string number;
};

/// The draws that a text holds, oldest first, and how many of its lines hold no number.
struct ParsedText {
  std::vector<Draw> draws;
  long long skipped = 0;
};

/// Reads draws from text, one a line.
ParsedText parse_text(const std::string& text);
/// The stored history with the imported draws merged in: a known period is replaced,
/// the others are appended in order.
std::vector<Draw> merge(const std::vector<Draw>& stored, const std::vector<Draw>& imported);
/// The text of data/history.txt for the draws.
std::string file_text(const std::vector<Draw>& draws);

/// The period of a draw, as shown.
QString period_text(const Draw& draw);
/// The number of a draw, as shown.
QString number_text(const Draw& draw);
/// "豹子", "组三" or "组六".
QString shape_text(const Draw& draw);

/// What a kept draw pays, in yuan.
struct Prizes {
  long long direct = 1040;
  long long zu3 = 346;
  long long zu6 = 173;
};

/// One condition over the tested draws.
struct RuleLine {
  std::string title;
  std::string page;
  bool soft = false;
  long long passed = 0;
  long long miss_run = 0;
  std::string last_miss;
};

/// One tested draw.
struct DrawLine {
  std::string period;
  std::string number;
  bool kept = false;
  std::vector<std::string> failed;
};

/// A back-test: the summary figures, the conditions in the order of their counts, and
/// the tested draws oldest first.
struct Result {
  long long draws = 0;
  long long kept = 0;
  long long count = 0;
  long long cost_per_draw = 0;
  long long cost = 0;
  long long prize = 0;
  long long net = 0;
  long long longest_miss = 0;
  long long current_miss = 0;
  std::vector<RuleLine> rules;
  std::vector<DrawLine> results;
};

/// Checks the newest `last` draws (all of them when absent) against a shrink request.
/// Throws engine::EngineError on a bad request.
Result run(const engine::json& shrink, const std::vector<Draw>& history,
           std::optional<long long> last, const Prizes& prizes);

}  // namespace qingshu::history

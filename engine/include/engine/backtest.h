#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/history.h"
#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

// Back-testing: the conditions of one shrink request checked against past
// draws. In direct mode a draw is kept when its number survives; in group mode
// when some ordering of it does, as a group ticket of the result wins.

/// What one ticket pays, in 元.
struct Prizes {
  long long direct = 1040;
  long long zu3 = 346;
  long long zu6 = 173;
};

/// One condition over all draws, in the order of the shrink's per-condition counts.
struct BacktestRule {
  std::string title;
  /// The title of the condition's page.
  std::string page;
  bool soft = false;
  /// Draws whose number passes the condition (in group mode: some ordering of it).
  long long passed = 0;
  /// Failures in a row up to the newest draw, and the longest run of failures.
  long long miss_run = 0;
  long long max_miss_run = 0;
  /// Passes in a row up to the newest draw, and the longest run of passes.
  long long run = 0;
  long long max_run = 0;
  /// The period (or, without one, the number) of the newest draw it failed; "" when none.
  std::string last_miss;
};

struct BacktestChecks;

/// The draw check of a draw's drawn order, word for word. It is put into words when read:
/// a back-test over thousands of draws keeps only which relation rules each draw failed.
class FailedConditions {
 public:
  FailedConditions() = default;
  FailedConditions(std::shared_ptr<const BacktestChecks> checks, int number, std::size_t row)
      : checks_(std::move(checks)), number_(number), row_(row) {}

  /// Whether the draw was checked.
  explicit operator bool() const { return checks_ != nullptr; }
  /// The conditions the drawn order fails, in the order of the draw check.
  std::vector<std::string> operator*() const;

 private:
  std::shared_ptr<const BacktestChecks> checks_;
  int number_ = 0;
  std::size_t row_ = 0;
};

/// One draw checked against the conditions.
struct BacktestDraw {
  std::string period;
  /// The number's index 0..999.
  int number = 0;
  /// The ticket of the result's mode wins: the number survives, or in group mode
  /// some ordering of it does.
  bool kept = false;
  /// The number itself survives the shrink.
  bool exact = false;
  /// The draw check of the drawn order, word for word.
  FailedConditions failed;
  /// The tickets the conditions gave against this draw's reference (0 when not counted).
  long long tickets = 0;
};

/// The back-test of a shrink request.
struct BacktestResult {
  /// The draws checked; draws lacking a reference that a relation rule needs are skipped.
  long long draws = 0;
  long long skipped = 0;
  long long kept = 0;
  std::vector<BacktestRule> rules;
  /// In the order the draws were given, oldest first.
  std::vector<BacktestDraw> results;
  bool group_mode = false;
  /// The shrink's count (tickets: group forms in group mode) and its direct count. With
  /// relation rules each draw has its own: these are the newest checked draw's.
  long long count = 0;
  long long direct_count = 0;
  /// The tickets of all checked draws: count × draws, or with relation rules the sum of each
  /// draw's count (0 when the back-test was run without costs).
  long long tickets = 0;
  /// The longest run of draws in a row that were not kept, and the run up to the newest draw.
  long long longest_miss_run = 0;
  long long current_miss_run = 0;
  /// The same for draws kept.
  long long longest_kept_run = 0;
  long long current_kept_run = 0;
};

/// Whether a back-test counts each draw's tickets. With relation rules the conditions are
/// filtered again for every distinct reference: skip leaves `tickets` and the counts at 0.
enum class BacktestCosts { count, skip };

/// The money side of a back-test, in 元: tickets cost 2 each.
struct BacktestSummary {
  long long cost_per_draw = 0;
  long long cost = 0;
  long long prize = 0;
  long long net = 0;
};

/// Checks the conditions of a ShrinkPayload record against the newest `last` of
/// draws given oldest first (0, or more than there are, means all). Each draw is checked
/// against its own reference: its `trial`, and the draw given before it (also when that one
/// lies before the newest `last`) as previous; the payload's `reference` is not read.
/// Throws EngineError on a bad request, as evaluate does.
BacktestResult backtest(const json& shrink_payload, const std::vector<Draw>& draws,
                        long long last = 0, BacktestCosts costs = BacktestCosts::count);
/// The same for a back-test request {"shrink": ShrinkPayload, "draws": [{"period", "number"}, …],
/// "last": N}. Throws EngineError when `last` is negative.
BacktestResult backtest(const json& request);

/// What a draw pays one ticket of the result's mode: direct mode the direct
/// prize, group mode the prize of the draw's kind (no group ticket covers a 豹子);
/// nothing when the draw was not kept.
long long draw_prize(const BacktestResult& result, const BacktestDraw& draw, const Prizes& prizes);
/// Cost (2 元 a ticket over the checked draws), prize and net.
BacktestSummary summarize(const BacktestResult& result, const Prizes& prizes);

/// The result as JSON, fields as in docs/records.md.
json to_json(const BacktestResult& result);

}  // namespace engine

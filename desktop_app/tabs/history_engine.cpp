/*
 * Converts engine texts to QString for display and runs a back-test followed by its money summary.
 */
#include "tabs/history_engine.h"

#include <engine/numbers.h>

namespace qingshu::history {

QString number_text(int number) { return QString::fromStdString(engine::number_text(number)); }

QString shape_text(int number) {
  const std::string_view name = engine::kind_name(engine::kind_at(number));
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

Result run(const engine::json& shrink, const std::vector<Draw>& history,
           std::optional<long long> last, const Prizes& prizes) {
  Result result;
  // An absent count becomes 0, which means all draws. The summary is calculated from this test, so
  // it comes second.
  result.test = engine::backtest(shrink, history, last.value_or(0));
  result.money = engine::summarize(result.test, prizes);
  return result;
}

}  // namespace qingshu::history

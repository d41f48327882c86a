#pragma once

#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace qingshu {

/// One option of a statistic: its value and what the table shows for it.
struct StatOption {
  std::string value;
  QString label;
};

/// Turns options of a statistics block into a condition, by setting the condition
/// editors under `pages` as the player would by clicking there: "保留所选" when `keep`,
/// otherwise "排除所选". Returns the status line's sentence. Throws engine::EngineError,
/// having changed nothing, when the choice would change nothing.
QString choose_condition(QWidget* pages, const std::string& block,
                         const std::vector<StatOption>& options, bool keep);

}  // namespace qingshu

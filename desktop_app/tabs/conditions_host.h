#pragma once

#include <string>
#include <vector>

#include <QString>

#include <engine/json.h>

namespace qingshu {

/// What "把结果挂到缩水" says to a result without numbers.
inline const QString kEmptyResultRefused = QStringLiteral("结果没有号码，不能挂到缩水。");

/// What the tabs outside the condition pages ask of the window that holds the conditions.
/// The tabs report back through their own signals.
class ConditionsHost {
 public:
  virtual ~ConditionsHost() = default;

  /// The text of the "每行" entry.
  virtual QString per_line_text() const = 0;
  /// The "按豹子 / 组三 / 组六分类" switch.
  virtual bool classify() const = 0;
  /// The request "开始缩水" would run. Throws engine::EngineError on a bad entry.
  virtual engine::json collect_shrink() = 0;
  /// engine::choose_condition on the condition pages, for a statistics block, the chosen
  /// option values and keep (保留) or not (排除): applies the change and returns the status
  /// sentence; throws engine::EngineError when the choice would change nothing.
  virtual QString choose_condition(const std::string& block, const std::vector<std::string>& values,
                                   bool keep) = 0;
};

}  // namespace qingshu

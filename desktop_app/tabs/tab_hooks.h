#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include <engine/numbers.h>

namespace qingshu {

/// What "把结果挂到缩水" says to a result without numbers.
inline const QString kEmptyResultRefused = QStringLiteral("结果没有号码，不能挂到缩水。");

/// What the tabs after the condition pages read from and hand to the main window.
struct TabHooks {
  /// The text of the main window's "每行" entry.
  std::function<QString()> per_line_text;
  /// The main window's "按豹子 / 组三 / 组六分类" switch.
  std::function<bool()> classify;
  /// set_mask of the main window: the numbers and the source word.
  std::function<void(const std::vector<std::string>&, const QString&)> set_mask;
  /// Replaces the main window's status line.
  std::function<void(const QString&)> set_status;
  /// collect_shrink of the main window: the request "开始缩水" would run. Throws
  /// engine::EngineError on a bad entry.
  std::function<engine::json()> collect_shrink;
  /// Keeps the window's conditions as the session, when they form a valid request.
  std::function<void()> save_session;
  /// engine::choose_condition on the main window's condition pages, for a statistics block,
  /// the chosen option values and keep (保留) or not (排除): applies the change and returns
  /// the status sentence; throws engine::EngineError when the choice would change nothing.
  std::function<QString(const std::string&, const std::vector<std::string>&, bool)>
      choose_condition;
};

}  // namespace qingshu

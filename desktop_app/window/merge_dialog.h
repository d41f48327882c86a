#pragma once

#include <map>
#include <optional>

#include <QDialog>
#include <QString>

#include <engine/base_sets.h>
#include <engine/json.h>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace qingshu {

class DesktopApp;

/// "合并方案…": the numbers in at least k and at most m of the chosen 方案's results, with
/// how many numbers are in exactly i of them.
class MergeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MergeDialog(DesktopApp& app);

  /// The merge of the ticked 方案 as the dialog shows it; nothing while fewer than two are
  /// ticked or one of them failed.
  const std::optional<engine::MergeResult>& merged() const { return merged_; }

 private:
  /// The ticks changed: k and m go back to the count of ticked 方案.
  void choice_changed();
  /// Merges the results with the k and m shown and shows the counts.
  void merge();
  /// The result of the 方案 `name` as a list of direct numbers, shrunk once per dialog.
  /// Throws when its file or its conditions do not read.
  const engine::json& result_of(const QString& name);
  /// "合并 甲、乙": the ticked 方案, as the result and its tickets name the merge.
  QString merged_name() const;
  /// "出现在 2 至 3 个结果里": which numbers the bounds keep.
  QString bounds_text() const;

  DesktopApp& app_;
  std::map<QString, engine::json> results_;
  std::optional<engine::MergeResult> merged_;
  QListWidget* plans_;
  QSpinBox* min_;
  QSpinBox* max_;
  QTableWidget* counts_;
  QLabel* summary_;
  QPushButton* to_result_;
  QPushButton* to_base_;
};

}  // namespace qingshu

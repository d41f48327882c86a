#pragma once

#include <vector>

#include <QWidget>

#include <engine/history.h>

class QLabel;
class QPushButton;

namespace qingshu {

/// "单号分析": what the history and the number space tell of one number, in plain sentences
/// that wrap and can be selected and copied, with a button that closes the panel.
///
/// Object names: "number_facts"; the heading "number_facts_title", the sentences
/// "number_facts_drawn", "number_facts_group", "number_facts_shape"; "number_facts_close".
class NumberFactsView : public QWidget {
  Q_OBJECT
 public:
  explicit NumberFactsView(QWidget* parent = nullptr);

  /// Shows the panel with the facts of `number` over `draws` (oldest first); a text that is
  /// no three-digit number is said so in the panel.
  void show_number(const QString& number, const std::vector<engine::Draw>& draws);

 signals:
  /// "关闭" hid the panel.
  void closed();

 private:
  QLabel* title_;
  QLabel* drawn_;
  QLabel* group_;
  QLabel* shape_;
};

}  // namespace qingshu

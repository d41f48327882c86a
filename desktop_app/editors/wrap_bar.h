#pragma once

#include <utility>
#include <vector>

#include <QWidget>

namespace qingshu {

/// A row of widgets that wraps onto further lines when it is too narrow.
class WrapBar : public QWidget {
  Q_OBJECT
 public:
  explicit WrapBar(QWidget* parent = nullptr);

  /// Appends a widget (re-parented to the bar) with `gap` pixels after it, and lays out.
  QWidget* add(QWidget* widget, int gap = 6);
  /// Positions every item by the wrapping rule.
  void _layout();

  const std::vector<std::pair<QWidget*, int>>& items() const { return items_; }

 private:
  std::vector<std::pair<QWidget*, int>> items_;
};

}  // namespace qingshu

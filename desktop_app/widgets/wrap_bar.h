#pragma once

#include <utility>
#include <vector>

#include <QWidget>

namespace qingshu {

/// A row of widgets that wraps onto further lines when it is too narrow.
///
/// Items are children placed at absolute positions, so they never drive the
/// bar's size; the bar's height is the spacer's, which only `_layout` sets.
class WrapBar : public QWidget {
  Q_OBJECT
 public:
  explicit WrapBar(QWidget* parent = nullptr);
  ~WrapBar() override;

  /// Appends a widget (re-parented to the bar) with `gap` pixels after it, and lays out.
  QWidget* add(QWidget* widget, int gap = 6);
  /// Positions every item by the wrapping rule.
  void _layout();

  const std::vector<std::pair<QWidget*, int>>& items() const { return items_; }
  /// The empty child whose height is the bar's height.
  QWidget* spacer() const { return spacer_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void set_spacer_height(int height);
  void forget(QObject* widget);

  std::vector<std::pair<QWidget*, int>> items_;
  QWidget* spacer_;
};

}  // namespace qingshu

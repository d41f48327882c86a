#pragma once

#include <utility>
#include <vector>

#include <QWidget>

namespace qingshu {

class FlowLayout;

/// A row of widgets that wraps onto further lines when it is too narrow.
///
/// The items live in a FlowLayout, so the bar re-flows whenever its width or the size
/// of any item changes (a label's new text, a font), and its height follows the lines
/// through height-for-width: 32 px at least.
class WrapBar : public QWidget {
  Q_OBJECT
 public:
  explicit WrapBar(QWidget* parent = nullptr);

  /// Appends a widget (re-parented to the bar) with `gap` pixels after it, and lays out.
  QWidget* add(QWidget* widget, int gap = 6);

  /// The items in the order added, each with the gap after it.
  std::vector<std::pair<QWidget*, int>> items() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  /// A bar that is a window of its own has no layout above it to give it its height.
  void fit_own_height();

  FlowLayout* flow_;
};

}  // namespace qingshu

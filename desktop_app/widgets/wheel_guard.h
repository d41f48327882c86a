#pragma once

#include <QObject>

namespace qingshu {

/// Keeps an unfocused drop-down or spin box inside a scrolling area from taking the
/// mouse wheel: the turn scrolls the area instead. Install it on the application.
class WheelGuard : public QObject {
  Q_OBJECT
 public:
  explicit WheelGuard(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qingshu

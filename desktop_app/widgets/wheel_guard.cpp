#include "widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace qingshu {

namespace {

// The drop-down or spin box that a wheel event aimed at `target` would change:
// the target itself or the spin box whose line edit it is.
QWidget* value_widget(QObject* target) {
  auto* widget = qobject_cast<QWidget*>(target);
  for (int depth = 0; widget != nullptr && depth < 2; ++depth, widget = widget->parentWidget()) {
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) return widget;
  }
  return nullptr;
}

QAbstractScrollArea* enclosing_area(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
  }
  return nullptr;
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish) {
    // With wheel focus, the turn itself would focus the widget before any filter sees it.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && value_widget(widget) == widget &&
        widget->focusPolicy() == Qt::WheelFocus) {
      widget->setFocusPolicy(Qt::StrongFocus);
    }
    return QObject::eventFilter(watched, event);
  }
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  QWidget* widget = value_widget(watched);
  if (widget == nullptr || widget->hasFocus()) return QObject::eventFilter(watched, event);
  QAbstractScrollArea* area = enclosing_area(widget);
  if (area == nullptr) return QObject::eventFilter(watched, event);
  // The area's viewport scrolls for it; the widget keeps its value.
  QCoreApplication::sendEvent(area->viewport(), event);
  return true;
}

}  // namespace qingshu

/*
 * Collects child widgets in the order they are added, each with its gap.
 */
#include "wrap_bar.h"

namespace qingshu {

WrapBar::WrapBar(QWidget* parent) : QWidget(parent) {}

QWidget* WrapBar::add(QWidget* widget, int gap) {
  widget->setParent(this);
  items_.emplace_back(widget, gap);
  _layout();
  return widget;
}

void WrapBar::_layout() {}

}  // namespace qingshu

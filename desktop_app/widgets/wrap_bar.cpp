/*
 * Hands its widgets to a FlowLayout and, when the bar is a window of its own, matches its height
 * to the lines they fill. Adding, resizing and layout requests all end in fit_own_height, which
 * leaves a bar inside another widget alone.
 */
#include "widgets/wrap_bar.h"

#include <QEvent>

#include "widgets/flow_layout.h"

namespace qingshu {

WrapBar::WrapBar(QWidget* parent) : QWidget(parent), flow_(new FlowLayout(this)) {}

QWidget* WrapBar::add(QWidget* widget, int gap) {
  if (widget->parentWidget() != this) widget->setParent(this);
  // A widget created under a visible bar would otherwise stay hidden, and a hidden
  // item takes no place in the flow.
  if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
  flow_->add_widget(widget, gap);
  flow_->activate();
  fit_own_height();
  return widget;
}

std::vector<std::pair<QWidget*, int>> WrapBar::items() const {
  std::vector<std::pair<QWidget*, int>> out;
  for (int i = 0; i < flow_->count(); ++i) {
    // Layout items without a widget are passed over.
    if (QWidget* widget = flow_->itemAt(i)->widget()) out.emplace_back(widget, flow_->gap_at(i));
  }
  return out;
}

void WrapBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit_own_height();
}

bool WrapBar::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // An item's changed size may need another line though the bar's width stays the same.
  if (event->type() == QEvent::LayoutRequest) fit_own_height();
  return handled;
}

void WrapBar::fit_own_height() {
  if (!isWindow()) return;
  const int height = flow_->heightForWidth(width());
  // Resizing comes back here through resizeEvent; the comparison ends that loop.
  if (height != this->height()) resize(width(), height);
}

}  // namespace qingshu

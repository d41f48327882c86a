#pragma once

#include <QHelpEvent>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace qingshu {

/// Answers a tooltip event of a painted widget: shows `tip` where the event happened, over
/// `over`, or hides any tooltip shown when `tip` is empty.
inline void answer_tool_tip(QHelpEvent* event, const QString& tip, QWidget* over) {
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(event->globalPos(), tip, over);
  }
}

}  // namespace qingshu

/*
 * Connects the change signals of a widget and all its descendants to one callback, picking the
 * signal by widget type. Only widgets that exist at the time of the call are covered, and calling
 * it again on the same tree connects them a second time.
 */
#include "widgets/edit_watch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace qingshu {

namespace {

// Using the receiver as context ends the connection when it is destroyed. These signals also fire
// when code sets a value, so filling a form after this call reports edits.
void watch_one(QWidget* widget, QObject* receiver, const std::function<void()>& changed) {
  if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
    QObject::connect(entry, &QLineEdit::textChanged, receiver, changed);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    // Checked once, here: a later change of the read-only state does not alter what is watched.
    if (!plain->isReadOnly())
      QObject::connect(plain, &QPlainTextEdit::textChanged, receiver, changed);
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    if (!rich->isReadOnly()) QObject::connect(rich, &QTextEdit::textChanged, receiver, changed);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // Only buttons that hold a state; a push button's click is a command, not an edit.
    if (button->isCheckable())
      QObject::connect(button, &QAbstractButton::toggled, receiver, changed);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, receiver, changed);
  }
}

}  // namespace

void watch_edits(QWidget* root, QObject* receiver, const std::function<void()>& changed) {
  watch_one(root, receiver, changed);
  // The search is recursive and reaches inner parts such as the line edit of an editable combo
  // box, so one user action may call the callback more than once.
  for (QWidget* child : root->findChildren<QWidget*>()) watch_one(child, receiver, changed);
}

}  // namespace qingshu

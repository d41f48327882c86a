#pragma once

#include <QWidget>

namespace qingshu {

/// The user manual in a window of its own, owned by the main window.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  /// Builds the window over `main_window` and renders `text` into it.
  HelpWindow(QWidget* main_window, const QString& text);
};

}  // namespace qingshu

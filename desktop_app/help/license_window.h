#pragma once

#include <QWidget>

namespace qingshu {

/// The program's licence and the third-party notices, read-only, in a window of its own.
class LicenseWindow : public QWidget {
  Q_OBJECT

 public:
  /// Builds the window over `owner` and shows `text` in it.
  LicenseWindow(QWidget* owner, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qingshu

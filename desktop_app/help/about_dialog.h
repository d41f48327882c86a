#pragma once

#include <QDialog>

namespace qingshu {

/// The modal About dialog: name, purpose, the local-only promise and the maker's notice.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  /// Builds the dialog over `main_window`, 520 px wide and as high as its content.
  explicit AboutDialog(QWidget* main_window);
};

}  // namespace qingshu

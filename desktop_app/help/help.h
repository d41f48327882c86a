#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace qingshu {

class HelpWindow;

/// Raises the open help window, or reads the manual anew and opens one.
void open_help(QWidget* main_window, QPointer<HelpWindow>& help_window);
/// Shows the modal About dialog.
void show_about(QWidget* main_window);
/// Reads the licence and the notices anew and shows them in a LicenseWindow over `owner`;
/// an error box says why when either cannot be read.
void show_license(QWidget* owner);

}  // namespace qingshu

/*
 * Opens the manual, About and licence windows. The manual window is reused while it is open,
 * whereas About and licence build a new one on each call. Texts are read before a window is
 * created, so a failed read shows an error box and leaves no empty window behind.
 */
#include "help/help.h"

#include <exception>

#include <QWidget>

#include "files/manual_file.h"
#include "help/about_dialog.h"
#include "help/help_window.h"
#include "help/license_window.h"
#include "widgets/dialogs.h"

namespace qingshu {

void open_help(QWidget* main_window, QPointer<HelpWindow>& help_window) {
  // The QPointer turns null when the window is deleted, and closing deletes it, so the next call
  // reads the manual again.
  if (help_window) {
    if (help_window->isMinimized()) help_window->showNormal();
    help_window->show();
    help_window->raise();
    help_window->activateWindow();
    help_window->setFocus();
    return;
  }
  QString text;
  try {
    text = read_manual(help_file());
  } catch (const std::exception& failure) {
    Dialogs::error(main_window,
                   QStringLiteral("打不开使用说明：") + QString::fromUtf8(failure.what()));
    return;
  }
  help_window = new HelpWindow(main_window, text);
  help_window->show();
}

void show_about(QWidget* main_window) {
  auto* dialog = new AboutDialog(main_window);
  // Nobody keeps the pointer, so the dialog has to delete itself when it closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

void show_license(QWidget* owner) {
  QStringList texts;
  try {
    // One unreadable file stops the loop, so an incomplete set of texts is not shown.
    for (const QString& path : license_files()) texts << read_manual(path);
  } catch (const std::exception& failure) {
    Dialogs::error(owner, QStringLiteral("打不开许可：") + QString::fromUtf8(failure.what()));
    return;
  }
  auto* window = new LicenseWindow(owner, texts.join(QStringLiteral("\n\n")));
  window->show();
}

}  // namespace qingshu

#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include "test_support_fixture.h"
#include "window/desktop_app.h"

class QMainWindow;

namespace qingshu::test {

/// A shell started the real way in a temporary install folder of its own, with every
/// message box and file dialog in answer mode (see Dialogs). One per test function:
///
///   AppFixture fx;
///   fx.find<QPushButton>("run_shrink")->click();
///   QCOMPARE(Dialogs::take_errors(), QStringList{});
class AppFixture {
 public:
  /// A fresh install folder and a shown main window.
  AppFixture();
  /// Only the install folder and answer mode; call start() when the folder is ready.
  explicit AppFixture(bool start_now);
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  /// Starts the shell as the program does and builds every tab at once; null when the
  /// start failed (and was reported).
  QMainWindow* start(const std::function<void(DesktopApp&)>& after_build = {});
  /// Starts the shell and leaves the tabs the first frame does not show for later, as the
  /// program does.
  QMainWindow* start_as_the_program_does();
  /// Closes the window, as "退出" does.
  void stop();

  /// The install folder, its data folder, and a path inside the install folder.
  QString dir() const { return dir_.path(); }
  QString data_dir() const;
  QString path(const QString& name) const;

  QMainWindow* window() const { return window_; }
  DesktopApp* app() const;

  /// The widget of that object name and type in the main window; a missing one ends the
  /// test run with its name.
  template <typename T>
  T* find(const QString& name) const;
  /// Clicks the button of that object name with the mouse, once pending events are handled.
  void press(const QString& name) const;
  /// The text of the label, line edit or plain text edit of that object name.
  QString text(const QString& name) const;
  /// Replaces the text of the line edit or plain text edit of that object name at once.
  void set_text(const QString& name, const QString& text) const;

 private:
  QTemporaryDir dir_;
  QPointer<QMainWindow> window_;
};

/// The whole content of a file, empty when it cannot be read.
QByteArray read_bytes(const QString& path);
/// Writes a file whole; false on failure.
bool write_bytes(const QString& path, const QByteArray& bytes);

}  // namespace qingshu::test

#include <QMainWindow>

namespace qingshu::test {

template <typename T>
T* AppFixture::find(const QString& name) const {
  return find_or_fail<T>(window_.data(), name);
}

}  // namespace qingshu::test

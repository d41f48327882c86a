#include "app_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "base/data_paths.h"
#include "files/builtin_history.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"
#include "window/startup.h"

namespace qingshu::test {

AppFixture::AppFixture() : AppFixture(true) {}

AppFixture::AppFixture(bool start_now) {
  override_install_dir(dir_.path());
  // A portable copy: its data stays in the test's own folder.
  write_bytes(path(kPortableMarker), "portable\n");
  Dialogs::set_answer_mode(true);
  // A fresh window starts with an empty history unless a test asks for the built-in one.
  set_builtin_history_dir(QString());
  if (start_now) start();
}

AppFixture::~AppFixture() {
  stop();
  override_install_dir(QString());
  Dialogs::set_answer_mode(false);
  set_builtin_history_dir(QStringLiteral(":/history"));
}

QMainWindow* AppFixture::start(const std::function<void(DesktopApp&)>& after_build) {
  stop();
  window_ = start_shell(after_build);
  // Tests read every tab; the program builds the tabs after its first frame.
  if (DesktopApp* started = app()) started->finish_building();
  return window_;
}

QMainWindow* AppFixture::start_as_the_program_does() {
  stop();
  window_ = start_shell();
  return window_;
}

void AppFixture::stop() {
  if (window_.isNull()) return;
  window_->close();
  delete window_;
}

QString AppFixture::data_dir() const { return path(QStringLiteral("data")); }

QString AppFixture::path(const QString& name) const { return QDir(dir()).filePath(name); }

DesktopApp* AppFixture::app() const { return qobject_cast<DesktopApp*>(window_.data()); }

void AppFixture::press(const QString& name) const {
  // A player clicks what the screen has settled on: pending layouts and shows go first.
  QCoreApplication::processEvents();
  QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton);
}

QString AppFixture::text(const QString& name) const {
  if (window_ != nullptr) {
    if (auto* label = window_->findChild<QLabel*>(name)) return label->text();
    if (auto* entry = window_->findChild<QLineEdit*>(name)) return entry->text();
    if (auto* edit = window_->findChild<QPlainTextEdit*>(name)) return edit->toPlainText();
  }
  (void)find_widget_or_fail(nullptr, name);
  return {};
}

void AppFixture::set_text(const QString& name, const QString& text) const {
  if (window_ != nullptr) {
    if (auto* entry = window_->findChild<QLineEdit*>(name)) return entry->setText(text);
    if (auto* edit = window_->findChild<QPlainTextEdit*>(name)) return edit->setPlainText(text);
  }
  (void)find_widget_or_fail(nullptr, name);
}

QByteArray read_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool write_bytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace qingshu::test

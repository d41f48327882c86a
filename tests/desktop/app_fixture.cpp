#include "app_fixture.h"

#include <QDir>
#include <QFile>

#include "widgets/dialogs.h"
#include "window/app_info.h"
#include "window/startup.h"

namespace qingshu::test {

AppFixture::AppFixture() : AppFixture(true) {}

AppFixture::AppFixture(bool start_now) {
  override_install_dir(dir_.path());
  // A portable copy: its data stays in the test's own folder.
  write_bytes(path(kPortableMarker), "portable\n");
  Dialogs::set_answer_mode(true);
  if (start_now) start();
}

AppFixture::~AppFixture() {
  stop();
  override_install_dir(QString());
  Dialogs::set_answer_mode(false);
}

QMainWindow* AppFixture::start(const std::function<void(DesktopApp&)>& after_build) {
  stop();
  window_ = start_shell(after_build);
  return window_;
}

void AppFixture::stop() {
  if (window_.isNull()) return;
  window_->close();
  delete window_;
}

QString AppFixture::data_dir() const { return path(QStringLiteral("data")); }

QString AppFixture::path(const QString& name) const { return QDir(dir()).filePath(name); }

DesktopApp* AppFixture::app() const {
  return window_ ? window_->findChild<DesktopApp*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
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

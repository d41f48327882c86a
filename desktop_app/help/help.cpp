#include "help/help.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QWidget>

#include "help/about_dialog.h"
#include "window/app_info.h"
#include "widgets/dialogs.h"
#include "help/help_window.h"

// The resources live in a static library: without this reference the linker
// drops them. Q_INIT_RESOURCE must be used outside any namespace.
static bool register_help_resource() {
  Q_INIT_RESOURCE(resources);
  return true;
}

namespace qingshu {
namespace {

const QString kHelpName = QStringLiteral("使用说明.md");
const QString kResourceDir = QStringLiteral(":/docs");

// Reads a whole UTF-8 file; on failure returns nothing and sets `reason`.
std::optional<QString> read_utf8(const QString& path, QString& reason) {
  const QString shown = path.startsWith(u':') ? path : QDir::toNativeSeparators(path);
  if (!QFileInfo::exists(path)) {
    reason = QStringLiteral("找不到文件 %1").arg(shown);
    return std::nullopt;
  }
  if (QFileInfo(path).isDir()) {
    reason = QStringLiteral("%1 是文件夹，不是文件").arg(shown);
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = QStringLiteral("%1（%2）").arg(file.errorString(), shown);
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    reason = QStringLiteral("%1（%2）").arg(file.errorString(), shown);
    return std::nullopt;
  }
  // Stateless: a sequence cut off at the end of the file counts as an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    reason = QStringLiteral("%1 不是有效的 UTF-8 文本").arg(shown);
    return std::nullopt;
  }
  return text;
}

}  // namespace

QString help_file() {
  static const bool registered = register_help_resource();
  Q_UNUSED(registered);
  const QString beside = QDir(install_dir()).filePath(kHelpName);
  if (QFileInfo::exists(beside)) return beside;
  const QString compiled_in = kResourceDir + u'/' + kHelpName;
  if (QFileInfo::exists(compiled_in)) return compiled_in;
  return beside;
}

void open_help(QWidget* main_window, QPointer<HelpWindow>& help_window) {
  if (help_window) {
    if (help_window->isMinimized()) help_window->showNormal();
    help_window->show();
    help_window->raise();
    help_window->activateWindow();
    help_window->setFocus();
    return;
  }
  QString reason;
  const std::optional<QString> text = read_utf8(help_file(), reason);
  if (!text) {
    Dialogs::error(main_window, QStringLiteral("打不开使用说明：") + reason);
    return;
  }
  help_window = new HelpWindow(main_window, *text);
  help_window->show();
}

void show_about(QWidget* main_window) {
  auto* dialog = new AboutDialog(main_window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

}  // namespace qingshu

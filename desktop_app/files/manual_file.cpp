/*
 * Finds the texts installed with the program and reads them for display. help_file() and
 * license_files() both go through installed_file(), and only the manual has a compiled-in copy to
 * fall back on. A returned path is no proof that the file exists.
 */
#include "files/manual_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <engine/error.h>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/file_io.h"

namespace qingshu {
namespace {

const QString kHelpName = QStringLiteral("使用说明.md");
const QString kResourceDir = QStringLiteral(":/docs");

[[noreturn]] void fail(const QString& reason) { throw engine::EngineError(reason.toStdString()); }

}  // namespace

QString installed_file(const QString& name) {
  const QString beside = QDir(install_dir()).filePath(name);
  if (QFileInfo::exists(beside)) return beside;
  const QString shared =
      QDir::cleanPath(QDir(install_dir()).filePath(QStringLiteral("../share/qingshu/") + name));
  if (QFileInfo::exists(shared)) return shared;
  return beside;
}

QString help_file() {
  // Comes before the lookup under :/docs, which goes through Qt's resource system.
  register_resources();
  const QString installed = installed_file(kHelpName);
  if (QFileInfo::exists(installed)) return installed;
  const QString compiled_in = kResourceDir + u'/' + kHelpName;
  if (QFileInfo::exists(compiled_in)) return compiled_in;
  // Neither copy exists, so this is the place beside the executable.
  return installed;
}

QStringList license_files() {
  return {installed_file(QStringLiteral("LICENSE")),
          installed_file(QStringLiteral("THIRD-PARTY-NOTICES.txt"))};
}

QString read_manual(const QString& path) {
  const QString shown = shown_path(path);
  const FileBytes file = read_file_bytes(path, kMaxManualBytes);
  if (!file.ok()) fail(read_problem_text(file, path, kMaxManualBytes));
  // Stateless: a sequence cut off at the end of the file counts as an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() is lazy: the conversion to QString does the work. Keep the explicit type, and ask
  // hasError() only after this line.
  QString text = decoder.decode(file.bytes);
  if (decoder.hasError()) fail(QStringLiteral("%1 不是有效的 UTF-8 文本").arg(shown));
  return text;
}

}  // namespace qingshu

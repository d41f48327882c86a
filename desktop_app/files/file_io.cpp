#include "files/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStorageInfo>

#include <optional>

namespace qingshu {
namespace {

std::optional<qint64>& free_space_override() {
  static std::optional<qint64> bytes;
  return bytes;
}

// Whether the file system that would hold `path` lacks room for `size` more bytes. Checked
// only after a write failed, since QSaveFile does not say why; a read-only file system also
// has no room but is not full, and its own error says so.
bool lacks_space(const QString& path, qint64 size) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (!storage.isValid() || storage.isReadOnly()) return false;
  const qint64 available = free_space_override().value_or(storage.bytesAvailable());
  return available >= 0 && available < size;
}

}  // namespace

void override_free_space(std::optional<qint64> bytes) { free_space_override() = bytes; }

FileBytes read_file_bytes(const QString& path, qint64 max_bytes) {
  FileBytes result;
  const QFileInfo info(path);
  if (!info.exists()) {
    result.problem = ReadProblem::missing;
    return result;
  }
  if (info.isDir()) {
    result.problem = ReadProblem::directory;
    return result;
  }
  if (!info.isFile()) {
    result.problem = ReadProblem::not_regular;
    return result;
  }
  if (info.size() > max_bytes) {
    result.problem = ReadProblem::too_large;
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.problem = ReadProblem::open_failed;
    result.system_reason = file.errorString();
    return result;
  }
  // Reading one byte past the limit catches files that grew after the size check.
  result.bytes = file.read(max_bytes + 1);
  if (file.error() != QFileDevice::NoError) {
    result.bytes.clear();
    result.problem = ReadProblem::read_failed;
    result.system_reason = file.errorString();
    return result;
  }
  if (result.bytes.size() > max_bytes) {
    result.bytes.clear();
    result.problem = ReadProblem::too_large;
  }
  return result;
}

QString read_problem_text(const FileBytes& file, const QString& path, qint64 max_bytes,
                          const QString& too_large_note) {
  const QString shown = shown_path(path);
  switch (file.problem) {
    case ReadProblem::none:
      return {};
    case ReadProblem::missing:
      return QStringLiteral("找不到文件 %1。").arg(shown);
    case ReadProblem::directory:
      return QStringLiteral("%1 是文件夹，不是文件。").arg(shown);
    case ReadProblem::not_regular:
      return QStringLiteral("%1 不是普通文件。").arg(shown);
    case ReadProblem::too_large:
      // One arg() call, so a "%" in the path is never taken for a place holder.
      return QStringLiteral("文件 %1 超过 %2 MB%3。")
          .arg(shown, QString::number(max_bytes / (1024 * 1024)), too_large_note);
    case ReadProblem::open_failed:
      return QStringLiteral("打不开文件 %1（%2）。").arg(shown, file.system_reason);
    case ReadProblem::read_failed:
      return QStringLiteral("读不完文件 %1（%2）。").arg(shown, file.system_reason);
  }
  return {};
}

QString shown_path(const QString& path) {
  return path.startsWith(u':') ? path : QDir::toNativeSeparators(path);
}

bool write_file_atomic(const QString& path, const std::string& bytes, QString* error) {
  QSaveFile file(path);
  const auto size = static_cast<qint64>(bytes.size());
  auto failed = [&] {
    const QString reason = file.errorString();
    // The temporary file goes first, so that the free space is measured without it.
    file.cancelWriting();
    if (error != nullptr) {
      *error = QStringLiteral("写不进文件 %1（%2）。")
                   .arg(shown_path(path),
                        lacks_space(path, size) ? QStringLiteral("磁盘空间不够") : reason);
    }
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return failed();
  if (file.write(bytes.data(), size) != size) return failed();
  // commit() flushes the buffered bytes but does not look at the outcome: on a full disk
  // it would put a cut-off file in place of the old one.
  if (!file.flush()) return failed();
  if (!file.commit()) return failed();
  return true;
}

std::string crlf_line_ends(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string platform_line_ends(const std::string& text) {
  return kPlatformCrLf ? crlf_line_ends(text) : text;
}

bool with_file_lock(const QString& path, const QString& what, QString* error,
                    const std::function<bool()>& write) {
  // How long a write waits for another copy of the program to finish its own.
  constexpr int kLockWaitMs = 5000;
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) {
    *error = lock.error() == QLockFile::LockFailedError
                 ? QStringLiteral("另一个青枢号匣正在写%1，请稍后再试。").arg(what)
                 : QStringLiteral("无法在 %1 建立锁文件，%2没有改动。")
                       .arg(shown_path(QFileInfo(path).absolutePath()), what);
    return false;
  }
  return write();
}

}  // namespace qingshu

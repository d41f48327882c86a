/*
 * Picks the folder that holds the program's data and builds the path of each file in it.
 * settle_data_folder() makes the choice, creates the folder and stores the result; data_folder()
 * then answers from that store, and the file paths all go through data_dir(). While nothing is
 * stored, as after override_install_dir(), each call works the answer out again from the marker
 * file, without creating or testing a folder. set_application_names() must run before the per-user
 * folder is first asked for, because Qt builds that path from the application name.
 */
#include "base/data_paths.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "base/app_info.h"

namespace qingshu {

namespace {
QString& install_dir_override() {
  static QString dir;
  return dir;
}

std::optional<DataFolder>& settled_folder() {
  static std::optional<DataFolder> folder;
  return folder;
}

// Goes through UTF-16 so that Chinese folder names survive on Windows, where a narrow string would
// be read in the system code page.
std::filesystem::path fs_path(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

// The two-argument arg() fills both places in one pass, so a path that itself contains "%2" is not
// substituted again.
QString cannot_make(const QString& path, const QString& reason) {
  return QStringLiteral("无法创建数据文件夹 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

// Makes `path` a folder; empty on success, else the system's reason. An existing file of
// that name is left alone.
QString make_folder(const QString& path) {
  if (QFileInfo(path).isDir()) return {};
  // exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    return QStringLiteral("同名的文件已经存在");
  }
  std::error_code error;
  std::filesystem::create_directories(fs_path(path), error);
  // The folder's presence decides, not `error`: one that another process made in the meantime is
  // as good.
  if (QFileInfo(path).isDir()) return {};
  return error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("同名的文件已经存在");
}

QString& unwritable_override() {
  static QString dir;
  return dir;
}

// A file can be made in `dir`: permissions, read-only media and Windows' own rules all
// answer through the attempt, which no flag test matches.
bool writable(const QString& dir) {
  // Both sides are cleaned, so "/x/data/" and "/x/data" count as the same folder.
  if (!unwritable_override().isEmpty() &&
      QDir::cleanPath(dir) == QDir::cleanPath(unwritable_override())) {
    return false;
  }
  // Qt replaces the X's with a unique name, so no existing file is touched, and the probe is
  // deleted when it goes out of scope.
  QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-test-XXXXXX")));
  return probe.open();
}

}  // namespace

void override_install_dir(const QString& dir) {
  install_dir_override() = dir;
  settled_folder().reset();
}

void override_unwritable_folder(const QString& dir) { unwritable_override() = dir; }

void set_application_names() {
  QCoreApplication::setOrganizationName(QString());
#ifdef Q_OS_WIN
  QCoreApplication::setApplicationName(APP_NAME);
#else
  QCoreApplication::setApplicationName(QStringLiteral("qingshu"));
#endif
}

QString per_user_data_dir() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

DataFolder choose_data_folder(const QString& program_dir, const QString& per_user,
                              QString& failure) {
  failure.clear();
  const bool portable = QFileInfo::exists(QDir(program_dir).filePath(kPortableMarker));
  if (portable) {
    const QString beside = QDir(program_dir).filePath(QStringLiteral("data"));
    const QString reason = make_folder(beside);
    // When this fails with no foreign file named `data` in the way, as on a read-only medium,
    // control falls through to the per-user folder.
    if (reason.isEmpty() && writable(beside)) return {beside, true, false, {}};
    // Something else by that name is a fault of the copy, not of the medium.
    if (QFileInfo::exists(beside) && !QFileInfo(beside).isDir()) {
      failure = cannot_make(beside, reason);
      return {};
    }
  }
  if (per_user.isEmpty()) {
    failure = QStringLiteral("无法创建数据文件夹：系统没有给出用户数据文件夹");
    return {};
  }
  const QString reason = make_folder(per_user);
  if (!reason.isEmpty()) {
    failure = cannot_make(per_user, reason);
    return {};
  }
  // Reaching this point with `portable` still true means the copy's own folder was unusable, so
  // the same flag serves as fell_back and decides whether `unwritable` is filled.
  return {
      QDir::cleanPath(per_user), false, portable,
      portable ? QDir::cleanPath(QDir(program_dir).filePath(QStringLiteral("data"))) : QString()};
}

QString settle_data_folder() {
  QString failure;
  DataFolder folder = choose_data_folder(install_dir(), per_user_data_dir(), failure);
  // A failure leaves the store as it was, since `folder` is then meaningless.
  if (failure.isEmpty()) settled_folder() = folder;
  return failure;
}

DataFolder data_folder() {
  if (settled_folder()) return *settled_folder();
  if (QFileInfo::exists(QDir(install_dir()).filePath(kPortableMarker))) {
    return {QDir(install_dir()).filePath(QStringLiteral("data")), true, false, {}};
  }
  return {per_user_data_dir(), false, false, {}};
}

QString install_dir() {
  if (!install_dir_override().isEmpty()) return install_dir_override();
  const QString exe = QCoreApplication::applicationFilePath();
  // canonicalFilePath() is empty when the file cannot be found; the unresolved path then serves.
  const QString resolved = QFileInfo(exe).canonicalFilePath();
  return QFileInfo(resolved.isEmpty() ? exe : resolved).absolutePath();
}

QString data_dir() { return data_folder().path; }

namespace {

QString in_data_folder(const QString& name) { return QDir(data_dir()).filePath(name); }

}  // namespace

QString session_path() { return in_data_folder(QStringLiteral("session.json")); }

QString window_place_path() { return in_data_folder(QStringLiteral("window.json")); }

QString trend_window_place_path() { return in_data_folder(QStringLiteral("trend-window.json")); }

QString startup_log_path() { return in_data_folder(QStringLiteral("startup.log")); }

QString history_path(Game game) {
  return in_data_folder(QStringLiteral("history-%1.txt").arg(game_key(game)));
}

QString old_history_path() { return in_data_folder(QStringLiteral("history.txt")); }

QString backtest_entries_path() { return in_data_folder(QStringLiteral("backtest.json")); }

QString sources_path() { return in_data_folder(QStringLiteral("sources.json")); }

QString bets_path() { return in_data_folder(QStringLiteral("bets.json")); }
QString plans_dir() { return in_data_folder(QStringLiteral("plans")); }

// The histories are listed game by game, so a new Game value needs its own entry here.
QStringList kept_data_paths() {
  return {session_path(),           window_place_path(),     trend_window_place_path(),
          history_path(Game::fc3d), history_path(Game::pl3), old_history_path(),
          backtest_entries_path(),  sources_path(),          bets_path()};
}

}  // namespace qingshu

#include "base/app_info.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifndef QINGSHU_VERSION
#error "the build passes the project's version as QINGSHU_VERSION"
#endif

// Q_INIT_RESOURCE must be used outside any namespace.
static bool init_resources() {
  Q_INIT_RESOURCE(resources);
  return true;
}

namespace qingshu {

QFont ui_font(int point_size, bool bold) {
  QFont font(QStringLiteral("微软雅黑"), point_size);
  // Where the Windows font is missing, prefer a CJK sans face over Qt's guess.
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  return font;
}

QFont app_font() { return ui_font(10); }

QFont app_font_bold() { return ui_font(10, true); }

namespace {

// Where the fixed-pitch face of number lists comes from, found once: the installed fonts
// do not change while the program runs, and each look-up asks fontconfig anew.
struct FixedFace {
  bool consolas = false;
  // Replaces the system's fixed font when that is not fixed-pitch; empty when it is.
  QString replacement;
};

FixedFace find_fixed_face() {
  FixedFace face;
  face.consolas = QFontDatabase::hasFamily(QStringLiteral("Consolas"));
  if (face.consolas) return face;
  // The system's fixed font may be missing as well (Courier New under Wine), and what
  // stands in for it is then a proportional serif face: take a fixed one that is there.
  if (!QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch()) {
    for (const char* family :
         {"Courier New", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}) {
      const QString name = QString::fromLatin1(family);
      if (QFontDatabase::hasFamily(name) && QFontDatabase::isFixedPitch(name)) {
        face.replacement = name;
        break;
      }
    }
  }
  return face;
}

}  // namespace

QFont number_font(int point_size) {
  static const FixedFace face = find_fixed_face();
  QFont font(QStringLiteral("Consolas"), point_size);
  if (!face.consolas) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(point_size);
    if (!face.replacement.isEmpty()) font.setFamily(face.replacement);
  }
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

namespace {
QString& install_dir_override() {
  static QString dir;
  return dir;
}

std::optional<DataFolder>& settled_folder() {
  static std::optional<DataFolder> folder;
  return folder;
}

std::filesystem::path fs_path(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

QString cannot_make(const QString& path, const QString& reason) {
  return QStringLiteral("无法创建数据文件夹 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

// Makes `path` a folder; empty on success, else the system's reason. An existing file of
// that name is left alone.
QString make_folder(const QString& path) {
  if (QFileInfo(path).isDir()) return {};
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    return QStringLiteral("同名的文件已经存在");
  }
  std::error_code error;
  std::filesystem::create_directories(fs_path(path), error);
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
  if (!unwritable_override().isEmpty() &&
      QDir::cleanPath(dir) == QDir::cleanPath(unwritable_override())) {
    return false;
  }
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
  return {
      QDir::cleanPath(per_user), false, portable,
      portable ? QDir::cleanPath(QDir(program_dir).filePath(QStringLiteral("data"))) : QString()};
}

QString settle_data_folder() {
  QString failure;
  DataFolder folder = choose_data_folder(install_dir(), per_user_data_dir(), failure);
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
  const QString resolved = QFileInfo(exe).canonicalFilePath();
  return QFileInfo(resolved.isEmpty() ? exe : resolved).absolutePath();
}

QString data_dir() { return data_folder().path; }

QStringList maker_notice() {
  return {QStringLiteral("青枢号匣只做号码筛选计算，不预测开奖，也不保证中奖。"),
          QStringLiteral("彩票有风险，请理性购彩，量力而行；未满 18 周岁不得购彩。")};
}

QString app_version() { return QStringLiteral(QINGSHU_VERSION); }

void register_resources() {
  static const bool registered = init_resources();
  (void)registered;
}

QIcon app_icon() {
  register_resources();
  return QIcon(QStringLiteral(":/icons/qingshu.png"));
}

QString window_title(const QString& name) { return APP_NAME + QStringLiteral(" - ") + name; }

}  // namespace qingshu

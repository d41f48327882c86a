/*
 * Keeps each named condition set as one JSON file in the plans folder, with the file name as the
 * only record of its name. Nothing is cached: the list and the check for taken names read the
 * folder again on each call. Deleting moves a file into a subfolder and restoring moves it back
 * under a free name. Saving, renaming and copying do not check the new name themselves, so
 * plan_name_problem() has to be asked first.
 */
#include "files/plans_file.h"

#include <algorithm>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <engine/error.h>

#include "base/data_paths.h"
#include "files/conditions_file.h"
#include "files/file_io.h"

namespace qingshu {

namespace {

const QString kSuffix = QStringLiteral(".json");
// Characters no file name may hold on Windows; refused everywhere so that the folder can move.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
// Longer names make paths the older Windows file functions cannot open.
constexpr int kMaxNameLength = 80;

QString deleted_dir() { return QDir(plans_dir()).filePath(QStringLiteral("deleted")); }

// mkpath() also succeeds when the folder is already there, so callers run this before a write or
// move without checking first.
bool make_folder(const QString& path, QString* error) {
  if (QDir().mkpath(path)) return true;
  if (error != nullptr) *error = QStringLiteral("无法建立文件夹 %1。").arg(shown_path(path));
  return false;
}

// The name a file in `folder` would have: `name`, else "name (2)", "name (3)" …
QString free_name_in(const QString& folder, const QString& name) {
  const QDir dir(folder);
  QString candidate = name;
  // Counting starts at 2: with "a.json" and "a (2).json" present, "a" gives "a (3)". The suffix is
  // added only for the check, and the name is returned without it.
  for (int n = 2; QFileInfo::exists(dir.filePath(candidate + kSuffix)); ++n) {
    candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
  }
  return candidate;
}

// Compares with the listed names instead of asking the file system, so "ABC" is taken by "abc"
// even where file names differ by case.
bool taken(const QString& name) {
  const std::vector<PlanEntry> plans = list_plans();
  return std::any_of(plans.begin(), plans.end(), [&name](const PlanEntry& plan) {
    return plan.name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

bool set_error(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

std::vector<PlanEntry> list_plans() {
  std::vector<PlanEntry> plans;
  // The listing does not descend into subfolders, which keeps deleted plans out. It is unsorted
  // because the collator orders it below.
  const QFileInfoList files =
      QDir(plans_dir())
          .entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::NoSort);
  for (const QFileInfo& file : files) {
    // completeBaseName() drops only the last extension, so "a.b.json" is listed as "a.b" and
    // plan_path() leads back to the same file.
    plans.push_back({file.completeBaseName(), file.lastModified()});
  }
  // The numbers in a name are taken as numbers: 方案2 before 方案10. The collation is one
  // every system orders the same way (the C locale's would ignore numeric mode).
  QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(plans.begin(), plans.end(), [&](const PlanEntry& a, const PlanEntry& b) {
    const int order = collator.compare(a.name, b.name);
    // Names the collator holds equal, such as "abc" and "ABC", fall back to a plain comparison, so
    // their order does not depend on how the folder was read.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return plans;
}

QString plan_path(const QString& name) { return QDir(plans_dir()).filePath(name + kSuffix); }

bool plan_exists(const QString& name) { return QFileInfo(plan_path(name)).isFile(); }

QString plan_name_problem(const QString& name, const QString& keeping) {
  if (name.trimmed().isEmpty()) return QStringLiteral("方案名不能为空。");
  if (name != name.trimmed()) return QStringLiteral("方案名的前后不能有空格。");
  for (const QChar c : name) {
    if (kForbidden.contains(c) || c.unicode() < 0x20) {
      return QStringLiteral("方案名不能含有 \\ / : * ? \" < > | 这些字符。");
    }
  }
  if (name.endsWith(QLatin1Char('.'))) return QStringLiteral("方案名不能以“.”结尾。");
  if (name.size() > kMaxNameLength) {
    return QStringLiteral("方案名太长，最多 %1 个字。").arg(kMaxNameLength);
  }
  // Has to come before taken(), which would find the plan's own file when "abc" becomes "ABC".
  if (name.compare(keeping, Qt::CaseInsensitive) == 0 && !keeping.isEmpty()) return {};
  if (taken(name)) return QStringLiteral("已有名为“%1”的方案，请换一个名字。").arg(name);
  return {};
}

bool save_plan(const QString& name, const engine::json& payload, QString* error) {
  if (!make_folder(plans_dir(), error)) return false;
  return write_file_atomic(plan_path(name), conditions_file_text(payload, kPlatformCrLf), error);
}

bool add_plan_file(const QString& name, const QString& source, QString* error) {
  // Reading reports failure by throwing; it is turned here into the false and *error that the
  // other functions use.
  try {
    // Read and checked as 载入条件 reads it; the copy is written as the program writes.
    return save_plan(name, read_conditions_file(source), error);
  } catch (const std::exception& failure) {
    return set_error(error, QString::fromUtf8(failure.what()));
  }
}

bool rename_plan(const QString& from, const QString& to, QString* error) {
  if (from == to) return true;
  const QString target = plan_path(to);
  // A change of case only: file systems that ignore case would see the target as taken.
  const QString step = free_name_in(plans_dir(), QStringLiteral("~") + from);
  // Renaming "abc" to "ABC" goes by way of "~abc", or "~abc (2)" when that file exists.
  if (!QFile::rename(plan_path(from), plan_path(step))) {
    return set_error(error, QStringLiteral("无法给方案“%1”改名。").arg(from));
  }
  // QFile::rename() does not overwrite, so an existing target makes this fail, and the file is
  // then moved back to its old name.
  if (!QFile::rename(plan_path(step), target)) {
    QFile::rename(plan_path(step), plan_path(from));
    return set_error(error, QStringLiteral("无法给方案“%1”改名。").arg(from));
  }
  return true;
}

// Copies the bytes without parsing them, so unlike add_plan_file() it neither checks nor reformats
// the content.
bool copy_plan(const QString& from, const QString& to, QString* error) {
  const FileBytes file = read_file_bytes(plan_path(from), kMaxJsonFileBytes);
  if (!file.ok()) {
    return set_error(error, read_problem_text(file, plan_path(from), kMaxJsonFileBytes));
  }
  return write_file_atomic(plan_path(to), file.bytes.toStdString(), error);
}

std::optional<DeletedPlan> delete_plan(const QString& name, QString* error) {
  if (!make_folder(deleted_dir(), error)) return std::nullopt;
  // An earlier deleted "a" keeps its file and this one becomes "a (2).json". The result still
  // carries the name "a", which restore_plan() starts from.
  const QString path = QDir(deleted_dir()).filePath(free_name_in(deleted_dir(), name) + kSuffix);
  if (!QFile::rename(plan_path(name), path)) {
    set_error(error, QStringLiteral("无法删除方案“%1”。").arg(name));
    return std::nullopt;
  }
  return DeletedPlan{name, path};
}

std::optional<QString> restore_plan(const DeletedPlan& deleted, QString* error) {
  if (!make_folder(plans_dir(), error)) return std::nullopt;
  // The old name may have been used again since the deletion, so the caller must go on with the
  // returned name, not deleted.name.
  const QString name = free_plan_name(deleted.name);
  if (!QFile::rename(deleted.path, plan_path(name))) {
    set_error(error, QStringLiteral("无法恢复方案“%1”。").arg(deleted.name));
    return std::nullopt;
  }
  return name;
}

// Unlike free_name_in(), this goes through taken(), so a name that differs only by case counts as
// used.
QString free_plan_name(const QString& wanted) {
  QString candidate = wanted;
  for (int n = 2; taken(candidate); ++n) {
    candidate = QStringLiteral("%1 (%2)").arg(wanted).arg(n);
  }
  return candidate;
}

}  // namespace qingshu

#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include <engine/json.h>

namespace qingshu {

// The player's named condition sets (方案): data/plans/<name>.json, each a conditions file
// as 保存条件 writes it. Deleted ones wait in data/plans/deleted/ until the player clears it.

/// A 方案 of the list.
struct PlanEntry {
  QString name;
  /// When its file was last written.
  QDateTime changed;
};

/// A 方案 moved to the deleted folder: the name it had and where its file went.
struct DeletedPlan {
  QString name;
  QString path;
};

/// The 方案 in data/plans, by name without regard to case.
std::vector<PlanEntry> list_plans();
/// The file of the 方案 `name`.
QString plan_path(const QString& name);
/// Whether the 方案 `name` has a file.
bool plan_exists(const QString& name);
/// Why `name` cannot name a new 方案, as one sentence; empty when it can. A name equal to
/// `keeping` but for case is not taken (renaming "abc" to "ABC").
QString plan_name_problem(const QString& name, const QString& keeping = {});

/// Writes the request `payload` as the 方案 `name`, replacing its file when there is one.
bool save_plan(const QString& name, const engine::json& payload, QString* error);
/// Copies the conditions file at `source` into the list as `name`, when it holds a request.
bool add_plan_file(const QString& name, const QString& source, QString* error);
/// Gives the 方案 `from` the name `to`.
bool rename_plan(const QString& from, const QString& to, QString* error);
/// Makes a copy of the 方案 `from` named `to`.
bool copy_plan(const QString& from, const QString& to, QString* error);
/// Moves the 方案 `name` to data/plans/deleted/, under a name of its own there.
std::optional<DeletedPlan> delete_plan(const QString& name, QString* error);
/// Puts a deleted 方案 back under its name, or under the first free "name (2)", "name (3)" …
/// when that is taken now; the name it got back, or nothing on failure.
std::optional<QString> restore_plan(const DeletedPlan& deleted, QString* error);
/// `wanted` when it is free, else the first free "wanted (2)", "wanted (3)" …
QString free_plan_name(const QString& wanted);

}  // namespace qingshu

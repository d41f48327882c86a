#pragma once

#include <QString>

#include <engine/json.h>

namespace qingshu {

/// The largest data/bets.json that is read.
inline constexpr qint64 kMaxBetsFileBytes = 32LL * 1024 * 1024;

/// The records of data/bets.json (see docs/records.md), or why they could not be read.
struct BetsRead {
  /// The list `records`; empty when the file is missing.
  engine::json records = engine::json::array();
  /// A sentence saying why the file does not read; empty when it does (or is missing).
  QString problem;

  bool ok() const { return problem.isEmpty(); }
};

/// Reads the records kept at `path`. A missing file has none; a file that is not a bets
/// file is reported and left as it is.
BetsRead read_bets(const QString& path);

/// "记为投注": appends `record` to the records at `path`, re-read under the lock the history
/// writes take, and replaces the file atomically, so no record is ever lost. A file on disk
/// that does not read is never overwritten: returns false with `*error` saying why.
bool append_bet(const QString& path, const engine::json& record, QString* error);

/// Takes `record` out of the records at `path` at the player's word, under the same lock
/// and atomically; the records beside it, and any another copy kept since, stay. Returns
/// false with `*error` saying why when the file does not read or no longer holds it.
bool remove_bet(const QString& path, const engine::json& record, QString* error);

}  // namespace qingshu

#pragma once

#include <vector>

#include <QString>

#include "tabs/history_engine.h"

namespace qingshu {

// The draw history (data/history.txt, one draw a line in the engine's history format)
// and the back-test's entries (data/backtest.json).

/// The largest history file that is read or imported, in bytes.
inline constexpr qint64 kMaxHistoryFileBytes = qint64{16} * 1024 * 1024;

/// data/history.txt beside the executable.
QString history_path();
/// data/backtest.json beside the executable.
QString backtest_entries_path();

/// The history stored at `path`, or why it was not loaded.
struct StoredHistory {
  std::vector<history::Draw> draws;
  /// Empty when the draws were read (a missing file is an empty history).
  QString problem;
};

/// Reads the stored history. A file that cannot be read, or that has a line without a
/// number, gives no draws and a Chinese description of the problem.
StoredHistory read_history_file(const QString& path);
/// Replaces the stored history through a temporary file. On failure returns false and
/// sets `*error` to a Chinese reason; the old file stays whole.
bool write_history_file(const QString& path, const std::vector<history::Draw>& draws,
                        QString* error);

/// The text of a file of draws to import: UTF-16 with a byte-order mark, or else UTF-8
/// with every invalid byte dropped. Throws engine::EngineError with a Chinese reason.
QString read_import_file(const QString& path);

/// The back-test's entries as the player typed them.
struct BacktestEntries {
  QString last = QStringLiteral("30");
  QString direct = QStringLiteral("1040");
  QString zu3 = QStringLiteral("346");
  QString zu6 = QStringLiteral("173");
};

/// The entries saved at `path`; a missing or damaged file gives the defaults, silently.
BacktestEntries read_backtest_entries(const QString& path);
/// Saves the entries as one line of JSON; a failure only costs the restore and is ignored.
void write_backtest_entries(const QString& path, const BacktestEntries& entries);

}  // namespace qingshu

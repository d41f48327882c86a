#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include <engine/history.h>

#include "base/game.h"

namespace qingshu {

// The draw history (data/history.txt, one draw a line in the engine's history format)
// and the back-test's entries (data/backtest.json).
//
// Every write of the history happens under a lock in the data folder and merges into
// what is on disk at that moment, so two copies of the program never lose each other's
// draws, and no write but "清空历史" ever makes the stored history smaller.

/// The largest history file that is read or imported, in bytes.
inline constexpr qint64 kMaxHistoryFileBytes = static_cast<qint64>(engine::kMaxHistoryBytes);

/// At the first start after the upgrade, when neither game has a file yet, copies
/// data/history.txt as the 福彩3D history; the old file stays as it is. True when it did.
bool adopt_old_history();

/// The history stored at `path`, as far as it reads.
struct StoredHistory {
  /// Every draw that reads, in period order.
  std::vector<engine::Draw> draws;
  /// The draw whose 试机号 is known and whose number is not drawn yet.
  std::optional<engine::PendingDraw> pending;
  /// Empty when the whole file was read (a missing file is an empty history); otherwise a
  /// Chinese sentence for the status line.
  QString problem;
};

/// Reads the stored history. Lines that do not read are passed over and named in
/// `problem`, and so is a period given twice with different numbers, of which the later
/// line is used; the next write keeps such a file as a copy first. A file that cannot be
/// read at all gives no draws.
StoredHistory read_history_file(const QString& path);

/// What a write of the stored history did.
struct HistoryWrite {
  /// The stored history after the write, oldest first, and its pending draw.
  std::vector<engine::Draw> draws;
  std::optional<engine::PendingDraw> pending;
  /// Draws new to the file, and stored draws whose number changed.
  long long added = 0;
  long long updated = 0;
  /// What else the merge did: gaps filled, dates and 试机号 filled in, the pending draw
  /// completed, and the facts a source gives differently (engine::MergedHistory).
  long long added_inside = 0;
  long long dates_filled = 0;
  long long trials_filled = 0;
  bool pending_completed = false;
  std::vector<engine::DrawDifference> differences;
  /// The name of the copy of a damaged file kept beside it before this write; empty when none.
  QString kept_copy;
  /// The periods the file gave twice with different numbers, as read_history_file names
  /// them ("开奖历史里 … 期出现两次（…），用了后一行"); empty when none.
  QString conflicts;
};

/// Merges `imported` into the history on disk (re-read under the lock) and stores the
/// result. On failure returns false, sets `*error` to a Chinese reason and leaves the
/// file as it was.
bool merge_into_history_file(const QString& path, const engine::DrawHistory& imported,
                             engine::MergeRule rule, HistoryWrite* result, QString* error);
/// The same for a paste or a file import: the imported numbers, dates and 试机号 win.
bool merge_into_history_file(const QString& path, const std::vector<engine::Draw>& imported,
                             HistoryWrite* result, QString* error);
/// Sets the date and the 试机号 of the stored draw of `period` to exactly what is given
/// (empty: unknown), as "修改…" does. Refuses, changing nothing, when the file holds no
/// such draw or nothing would change.
bool correct_history_draw(const QString& path, const std::string& period, const std::string& date,
                          const std::string& trial, HistoryWrite* result, QString* error);
/// Stores `bytes` as the history at `path` when no file is there yet (checked under the
/// lock, so another copy of the program that wrote one first keeps it); `*written` says
/// whether it did. On failure returns false and sets `*error`.
bool seed_history_file(const QString& path, const QByteArray& bytes, bool* written, QString* error);
/// Empties the history on disk (the player has said yes). A damaged file is kept as a
/// copy first. On failure returns false and sets `*error`.
bool clear_history_file(const QString& path, HistoryWrite* result, QString* error);

/// Moves the draws `which` picks from the history at `from` into the one at `to`, both
/// re-read under their locks; `*moved` says how many. Refuses, changing nothing, when
/// there is nothing to move or either file cannot be read or written.
bool move_history_draws(const QString& from, const QString& to,
                        const std::function<bool(const engine::Draw&)>& which, long long* moved,
                        QString* error);

/// The draws of a paste or a file to import: history text, or an answer saved from a draw
/// site (its JSON or its page), recognised by its content. Throws engine::EngineError.
engine::HistoryText parse_import(const QByteArray& bytes);

/// The bytes of a file of draws to import, in whatever encoding it has (the engine reads
/// UTF-8, UTF-16 and GBK). Throws engine::EngineError with a Chinese reason.
QByteArray read_import_file(const QString& path);

/// The back-test's entries as the player typed them.
struct BacktestEntries {
  QString last = QStringLiteral("30");
  QString direct = QStringLiteral("1040");
  QString zu3 = QStringLiteral("346");
  QString zu6 = QStringLiteral("173");
  /// The chosen game's key.
  QString game = QStringLiteral("3d");
  /// Whether the tab still offers to move an adopted data/history.txt to 排列3.
  bool offer_move = false;
};

/// The entries saved at `path`; a missing or damaged file gives the defaults, silently.
BacktestEntries read_backtest_entries(const QString& path);
/// Saves the entries as one line of JSON; a failure only costs the restore and is ignored.
void write_backtest_entries(const QString& path, const BacktestEntries& entries);

}  // namespace qingshu

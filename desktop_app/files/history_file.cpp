/*
 * Keeps the stored draw histories: loads, merges, corrects, moves and empties them, and also reads
 * files to import and a small JSON record of backtest entries. Merging, correcting, moving and
 * clearing run inside locked(), where read_for_write reads the file afresh, so they act on what
 * the disk holds now and not on draws loaded earlier. When that file has unreadable or conflicting
 * lines, its bytes are copied aside before the file is replaced, because text formatted from the
 * parsed draws no longer holds those lines. Loading for display takes no lock and puts its trouble
 * into the returned value.
 */
#include "files/history_file.h"

#include <algorithm>

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <engine/error.h>
#include <engine/history_conflicts.h>
#include <engine/json_io.h>
#include <engine/numbers.h>

#include "base/data_paths.h"
#include "files/file_io.h"

namespace qingshu {
namespace {

// Why the bytes of `path` could not be read, as a sentence; empty when they were.
QString read_problem(const FileBytes& file, const QString& path) {
  return read_problem_text(file, path, kMaxHistoryFileBytes);
}

// The view borrows the bytes for the call and carries their length, so a zero byte in the file
// does not end the text early. Exceptions from the parser pass through to the caller.
engine::HistoryText parse(const QByteArray& bytes) {
  return engine::parse_history(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The periods that `bytes` (parsed as `parsed`) gives twice with different numbers, as a
// sentence for the status line; empty when there are none.
QString conflicts_text(const QByteArray& bytes, const engine::HistoryText& parsed) {
  const std::vector<engine::PeriodConflict> conflicts = engine::period_conflicts(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), parsed);
  if (conflicts.empty()) return {};
  const engine::PeriodConflict& first = conflicts.front();
  QStringList numbers;
  for (int number : first.numbers) numbers << QString::fromStdString(engine::number_text(number));
  // Two numbers give "两次"; three give " 3 次", whose leading space sets the digit off from the
  // Chinese text.
  const QString times =
      first.numbers.size() == 2
          ? QStringLiteral("两次")
          : QStringLiteral(" %1 次").arg(static_cast<qulonglong>(first.numbers.size()));
  QString text =
      QStringLiteral("开奖历史里 %1 期出现%2（%3），用了后一行")
          .arg(QString::fromStdString(first.period), times, numbers.join(QStringLiteral("、")));
  // Only the first conflict is spelled out, to keep the status line short: with four conflicting
  // periods the sentence names one and counts 3 more.
  if (conflicts.size() > 1) {
    text +=
        QStringLiteral("；另有 %1 期也是这样").arg(static_cast<qulonglong>(conflicts.size() - 1));
  }
  return text;
}

// The file on disk as a write sees it: its bytes, its draws, and the periods it gives
// twice with different numbers.
struct OnDisk {
  // The bytes as read, kept beside the parse result so that a damaged copy is exact and not a
  // reformatted text.
  QByteArray bytes;
  engine::HistoryText parsed;
  QString conflicts;

  // Lines were passed over or lost to a later line: the original is worth keeping.
  bool damaged() const { return parsed.skipped > 0 || !conflicts.isEmpty(); }
};

// Reads the stored file for a write; false (with `*error` set) when it cannot be read,
// since writing then could only lose what it holds.
bool read_for_write(const QString& path, OnDisk* disk, QString* error) {
  const FileBytes file = read_file_bytes(path, kMaxHistoryFileBytes);
  // A missing file is no failure: `disk` stays as constructed and the caller goes on, which lets a
  // first merge create the file.
  if (file.problem == ReadProblem::missing) return true;
  if (!file.ok()) {
    *error = read_problem(file, path) + QStringLiteral("开奖历史没有改动。");
    return false;
  }
  disk->bytes = file.bytes;
  // A file the parser refuses stops the write as well, so it stays on disk as it was.
  try {
    disk->parsed = parse(file.bytes);
    disk->conflicts = conflicts_text(file.bytes, disk->parsed);
  } catch (const std::exception& failure) {
    *error = QString::fromUtf8(failure.what());
    return false;
  }
  return true;
}

// Keeps the bytes of a damaged history beside it under a name of its own, so that the
// lines that did not read, or lost to a later line, can still be mended by hand.
bool keep_damaged_copy(const QString& path, const QByteArray& bytes, QString* kept,
                       QString* error) {
  const QFileInfo info(path);
  // completeBaseName cuts only the last suffix: "a.b.txt" becomes "a.b.damaged-" followed by the
  // local time.
  const QString stem = info.completeBaseName() + QStringLiteral(".damaged-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = stem + QStringLiteral(".txt");
  // A second copy within the same second gets "-2", the next "-3"; without this write_file_atomic
  // would replace the earlier copy. The callers hold the history's lock, so another copy of the
  // program working on the same history cannot take the name between this check and the write.
  for (int n = 2; info.dir().exists(name); ++n) name = stem + QStringLiteral("-%1.txt").arg(n);
  if (!write_file_atomic(info.dir().filePath(name), bytes.toStdString(), error)) return false;
  *kept = name;
  return true;
}

// The stored text of a history, with the platform's line ends.
std::string stored_text(const std::vector<engine::Draw>& draws,
                        const std::optional<engine::PendingDraw>& pending) {
  return platform_line_ends(engine::format_history(engine::DrawHistory{draws, pending}));
}

// Runs `write` with the history locked against other copies of the program.
template <class Write>
bool locked(const QString& path, QString* error, Write write) {
  // The lock lasts until `write` returns. Code inside must not call locked() on the same path
  // again: the inner call would wait out its time limit and fail.
  return with_file_lock(path, QStringLiteral("开奖历史"), error, write);
}

}  // namespace

// Copies the old history to the fc3d file, only while neither game has a file yet. The old file
// stays in place. False means that nothing was copied, whether no copy was due or an attempt
// failed.
bool adopt_old_history() {
  const QString fc3d = history_path(Game::fc3d);
  if (!QFileInfo(old_history_path()).isFile() || QFileInfo::exists(fc3d) ||
      QFileInfo::exists(history_path(Game::pl3))) {
    return false;
  }
  const FileBytes file = read_file_bytes(old_history_path(), kMaxHistoryFileBytes);
  if (!file.ok()) return false;
  // The text is dropped, but with_file_lock writes through this pointer without testing it, so it
  // must point to a string.
  QString error;
  return locked(fc3d, &error, [&] {
    // Checked again under the lock, since another copy of the program may have created the file
    // after the first check.
    return !QFileInfo::exists(fc3d) && write_file_atomic(fc3d, file.bytes.toStdString(), &error);
  });
}

// A filled `problem` does not mean that nothing loaded: skipped lines and conflicts are reported
// beside the draws that did load, while an unreadable or refused file gives the problem alone. A
// missing file gives neither.
StoredHistory read_history_file(const QString& path) {
  StoredHistory stored;
  const FileBytes file = read_file_bytes(path, kMaxHistoryFileBytes);
  if (file.problem == ReadProblem::missing) return stored;
  if (!file.ok()) {
    stored.problem =
        QStringLiteral("开奖历史没有载入：%1这个文件不会被改动。").arg(read_problem(file, path));
    return stored;
  }
  engine::HistoryText parsed;
  try {
    parsed = parse(file.bytes);
  } catch (const std::exception& failure) {
    stored.problem = QStringLiteral("开奖历史没有载入：%1").arg(QString::fromUtf8(failure.what()));
    return stored;
  }
  QStringList problems;
  if (parsed.skipped > 0) {
    problems << QStringLiteral("开奖历史第 %1 行读不出（共 %2 行），其余 %3 期已载入")
                    .arg(parsed.first_skipped_line)
                    .arg(parsed.skipped)
                    .arg(static_cast<qulonglong>(parsed.draws.size()));
  }
  if (const QString conflicts = conflicts_text(file.bytes, parsed); !conflicts.isEmpty())
    problems << conflicts;
  stored.problem = problems.join(QStringLiteral("；"));
  stored.draws = std::move(parsed.draws);
  stored.pending = std::move(parsed.pending);
  return stored;
}

// `result` gets its draws and counts only after the write succeeded, but `kept_copy` and
// `conflicts` may already be set when it returns false.
bool merge_into_history_file(const QString& path, const engine::DrawHistory& imported,
                             engine::MergeRule rule, HistoryWrite* result, QString* error) {
  return locked(path, error, [&] {
    OnDisk disk;
    if (!read_for_write(path, &disk, error)) return false;
    engine::MergedHistory merged = engine::merge_history(
        engine::DrawHistory{disk.parsed.draws, disk.parsed.pending}, imported, rule);
    // Without a copy there is no write: a failure here leaves the history untouched.
    if (disk.damaged() && !keep_damaged_copy(path, disk.bytes, &result->kept_copy, error))
      return false;
    result->conflicts = disk.conflicts;
    if (!write_file_atomic(path, stored_text(merged.draws, merged.pending), error)) return false;
    result->draws = std::move(merged.draws);
    result->pending = std::move(merged.pending);
    result->added = merged.added;
    result->updated = merged.updated;
    result->added_inside = merged.added_inside;
    result->dates_filled = merged.dates_filled;
    result->trials_filled = merged.trials_filled;
    result->pending_completed = merged.pending_completed;
    result->differences = std::move(merged.differences);
    return true;
  });
}

bool merge_into_history_file(const QString& path, const std::vector<engine::Draw>& imported,
                             HistoryWrite* result, QString* error) {
  return merge_into_history_file(path, engine::DrawHistory{imported, std::nullopt},
                                 engine::MergeRule::imported_wins, result, error);
}

// Changes the date and trial of one draw, found by an exact match of the period text; its numbers
// stay as they are.
bool correct_history_draw(const QString& path, const std::string& period, const std::string& date,
                          const std::string& trial, HistoryWrite* result, QString* error) {
  return locked(path, error, [&] {
    OnDisk disk;
    if (!read_for_write(path, &disk, error)) return false;
    std::vector<engine::Draw>& draws = disk.parsed.draws;
    const auto found = std::find_if(draws.begin(), draws.end(), [&](const engine::Draw& draw) {
      return draw.period == period;
    });
    if (found == draws.end()) {
      *error =
          QStringLiteral("开奖历史里没有第 %1 期，没有改动。").arg(QString::fromStdString(period));
      return false;
    }
    // Refused before any copy is made, so a correction that changes nothing leaves the folder as
    // it was.
    if (found->date == date && found->trial == trial) {
      *error = QStringLiteral("第 %1 期的日期和试机号本来就是这样，没有改动。")
                   .arg(QString::fromStdString(period));
      return false;
    }
    // `found` points into `disk.parsed.draws`, so these edits are part of the text written below.
    found->date = date;
    found->trial = trial;
    if (disk.damaged() && !keep_damaged_copy(path, disk.bytes, &result->kept_copy, error))
      return false;
    if (!write_file_atomic(path, stored_text(draws, disk.parsed.pending), error)) return false;
    result->draws = std::move(draws);
    result->pending = std::move(disk.parsed.pending);
    return true;
  });
}

// Returns true with `*written` false when a history already exists; only a lock or write failure
// returns false.
bool seed_history_file(const QString& path, const QByteArray& bytes, bool* written,
                       QString* error) {
  *written = false;
  return locked(path, error, [&] {
    if (QFileInfo::exists(path)) return true;
    if (!write_file_atomic(path, platform_line_ends(bytes.toStdString()), error)) return false;
    *written = true;
    return true;
  });
}

bool clear_history_file(const QString& path, HistoryWrite* result, QString* error) {
  return locked(path, error, [&] {
    OnDisk disk;
    // A file that cannot be read is left alone: the player agreed to empty what was shown.
    if (!read_for_write(path, &disk, error)) return false;
    if (disk.damaged() && !keep_damaged_copy(path, disk.bytes, &result->kept_copy, error))
      return false;
    result->conflicts = disk.conflicts;
    // The file is emptied, not deleted: adopt_old_history and seed_history_file look only at
    // whether it exists, and would fill a deleted one again.
    if (!write_file_atomic(
            path, platform_line_ends(engine::format_history(std::vector<engine::Draw>{})), error)) {
      return false;
    }
    result->draws.clear();
    return true;
  });
}

// `from` and `to` must be different files, since both locks are held at once. `*moved` is set only
// when both writes succeeded.
bool move_history_draws(const QString& from, const QString& to,
                        const std::function<bool(const engine::Draw&)>& which, long long* moved,
                        QString* error) {
  return locked(from, error, [&] {
    return locked(to, error, [&] {
      OnDisk source;
      OnDisk target;
      if (!read_for_write(from, &source, error) || !read_for_write(to, &target, error))
        return false;
      std::vector<engine::Draw> moving;
      std::vector<engine::Draw> staying;
      for (const engine::Draw& draw : source.parsed.draws)
        (which(draw) ? moving : staying).push_back(draw);
      // Nothing to move counts as a failure, found before either file is copied or written.
      if (moving.empty()) {
        *error = QStringLiteral("没有要移动的开奖号。");
        return false;
      }
      QString kept;
      if (source.damaged() && !keep_damaged_copy(from, source.bytes, &kept, error)) return false;
      if (target.damaged() && !keep_damaged_copy(to, target.bytes, &kept, error)) return false;
      // The draws reach their new file before they leave the old one.
      // Each file keeps its own pending draw.
      const engine::MergedHistory merged = engine::merge_history(
          engine::DrawHistory{target.parsed.draws, target.parsed.pending},
          engine::DrawHistory{moving, std::nullopt}, engine::MergeRule::imported_wins);
      // Both texts are built before the first write, so an exception while formatting leaves both
      // files unchanged.
      const std::string to_text = stored_text(merged.draws, merged.pending);
      const std::string from_text = stored_text(staying, source.parsed.pending);
      if (!write_file_atomic(to, to_text, error)) return false;
      // If only this write fails, the moved draws stand in both files.
      if (!write_file_atomic(from, from_text, error)) return false;
      *moved = static_cast<long long>(moving.size());
      return true;
    });
  });
}

engine::HistoryText parse_import(const QByteArray& bytes) {
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // A site's JSON or page; anything else is read as typed, periods as given.
  const QByteArray start = bytes.left(64).trimmed();
  // Only the first 64 bytes are looked at, without surrounding white space. trimmed() does not
  // remove a UTF-8 byte-order mark, hence the two longer forms. Text starting with "[" or a digit
  // goes to parse_history.
  const bool answer = start.startsWith('{') || start.startsWith('<') ||
                      start.startsWith("\xEF\xBB\xBF{") || start.startsWith("\xEF\xBB\xBF<");
  if (!answer) return engine::parse_history(text);
  engine::DrawAnswer read = engine::parse_draw_answer(text);
  // Only draws, pending draw and skipped count are carried over; `first_skipped_line` is not set
  // on this path.
  engine::HistoryText parsed;
  parsed.draws = std::move(read.history.draws);
  parsed.pending = std::move(read.history.pending);
  parsed.skipped = read.skipped;
  return parsed;
}

QByteArray read_import_file(const QString& path) {
  const FileBytes file = read_file_bytes(path, kMaxHistoryFileBytes);
  // A missing file throws here too, unlike a missing stored history, which counts as empty.
  if (!file.ok()) throw engine::EngineError(read_problem(file, path).toStdString());
  return file.bytes;
}
// Every failure to read or parse returns the default entries without a message. Files over 64 KiB
// count as unreadable.
BacktestEntries read_backtest_entries(const QString& path) {
  BacktestEntries entries;
  const FileBytes file = read_file_bytes(path, 64 * 1024);
  if (!file.ok()) return entries;
  engine::json record;
  try {
    record = engine::parse_json(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
  } catch (const std::exception&) {
    return entries;
  }
  if (!record.is_object()) return entries;
  // An absent key or one of another type leaves that entry at its default, so one bad value does
  // not cost the others.
  const auto take = [&record](const char* key, QString& entry) {
    const auto found = record.find(key);
    if (found != record.end() && found->is_string()) {
      entry = QString::fromStdString(found->get<std::string>());
    }
  };
  take("last", entries.last);
  take("direct", entries.direct);
  take("zu3", entries.zu3);
  take("zu6", entries.zu6);
  take("game", entries.game);
  const auto offer = record.find("offer_move");
  if (offer != record.end() && offer->is_boolean()) entries.offer_move = offer->get<bool>();
  return entries;
}

// Replaces the whole record, so keys not set here do not survive. A failed write goes unreported,
// as the null error pointer shows.
void write_backtest_entries(const QString& path, const BacktestEntries& entries) {
  engine::json record = engine::json::object();
  record["last"] = entries.last.toStdString();
  record["direct"] = entries.direct.toStdString();
  record["zu3"] = entries.zu3.toStdString();
  record["zu6"] = entries.zu6.toStdString();
  record["game"] = entries.game.toStdString();
  record["offer_move"] = entries.offer_move;
  // With `replace`, dump() puts a replacement character for invalid UTF-8 where it would otherwise
  // throw; -1 keeps the record on one line.
  write_file_atomic(path, record.dump(-1, ' ', false, engine::json::error_handler_t::replace),
                    nullptr);
}

}  // namespace qingshu

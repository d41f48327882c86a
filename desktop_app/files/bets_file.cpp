/*
 * Reads the list of bet records and changes it by rewriting the whole file. append_bet() and
 * remove_bet() differ only in the callback they give change_bets(), which takes the lock, reads,
 * edits and writes. A callback that returns false ends the change before the write, so the file
 * stays as it was.
 */
#include "files/bets_file.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "files/file_io.h"

namespace qingshu {

BetsRead read_bets(const QString& path) {
  BetsRead read;
  const FileBytes file = read_file_bytes(path, kMaxBetsFileBytes);
  // A missing file leaves the problem text empty, so ok() holds and the first append can create
  // the file.
  if (file.problem == ReadProblem::missing) return read;
  if (!file.ok()) {
    read.problem = read_problem_text(file, path, kMaxBetsFileBytes);
    return read;
  }
  // With exceptions turned off, malformed JSON gives a discarded value, which is no object and so
  // ends in the same message as a wrong layout.
  const engine::json whole =
      engine::json::parse(file.bytes.constBegin(), file.bytes.constEnd(), nullptr, false);
  const auto records = whole.is_object() ? whole.find("records") : whole.end();
  if (!whole.is_object() || records == whole.end() || !records->is_array()) {
    read.problem =
        QStringLiteral("%1 不是投注记录文件（要有 \"records\" 列表），没有读入，也没有改动。")
            .arg(shown_path(path));
    return read;
  }
  read.records = *records;
  return read;
}

namespace {

// Reads the records on disk under the lock, lets `change` change them, and writes them back
// when it agrees: what another copy of the program kept since this one last read stays.
bool change_bets(const QString& path, QString* error,
                 const std::function<bool(engine::json& records)>& change) {
  return with_file_lock(path, QStringLiteral("投注记录"), error, [&] {
    BetsRead disk = read_bets(path);
    // Stopping here keeps an unreadable file from being replaced by a list that holds only the new
    // record.
    if (!disk.ok()) {
      *error = disk.problem;
      return false;
    }
    if (!change(disk.records)) return false;
    engine::json whole = engine::json::object();
    whole["records"] = std::move(disk.records);
    // The replace handler substitutes invalid UTF-8 in a string, where the default handler would
    // throw.
    return write_file_atomic(
        path, whole.dump(1, ' ', false, engine::json::error_handler_t::replace) + '\n', error);
  });
}

}  // namespace

bool append_bet(const QString& path, const engine::json& record, QString* error) {
  return change_bets(path, error, [&](engine::json& records) {
    records.push_back(record);
    return true;
  });
}

bool remove_bet(const QString& path, const engine::json& record, QString* error) {
  return change_bets(path, error, [&](engine::json& records) {
    // Records have no key here, so the match compares the whole JSON value. If two are equal, only
    // the first is erased.
    const auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end()) {
      *error = QStringLiteral("%1 里已经没有这条记录（也许另一个青枢号匣改过它），没有删除。")
                   .arg(shown_path(path));
      return false;
    }
    records.erase(found);
    return true;
  });
}

}  // namespace qingshu

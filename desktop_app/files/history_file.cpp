#include "files/history_file.h"

#include <QByteArrayView>
#include <QDir>

#include <engine/error.h>
#include <engine/json_io.h>

#include "files/file_io.h"
#include "files/pool_file.h"
#include "window/app_info.h"

namespace qingshu {
namespace {

// Why the bytes of `path` could not be read, as a sentence; empty when they were.
QString read_problem(const FileBytes& file, const QString& path) {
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
      return QStringLiteral("文件 %1 超过 %2 MB。")
          .arg(shown)
          .arg(kMaxHistoryFileBytes / (1024 * 1024));
    case ReadProblem::open_failed:
      return QStringLiteral("打不开文件 %1（%2）。").arg(shown, file.system_reason);
    case ReadProblem::read_failed:
      return QStringLiteral("读不完文件 %1（%2）。").arg(shown, file.system_reason);
  }
  return {};
}

QString not_loaded(const QString& reason) {
  return QStringLiteral("开奖历史没有载入：%1再次导入之前不会改动这个文件。").arg(reason);
}

}  // namespace

QString history_path() { return QDir(data_dir()).filePath(QStringLiteral("history.txt")); }

QString backtest_entries_path() {
  return QDir(data_dir()).filePath(QStringLiteral("backtest.json"));
}

StoredHistory read_history_file(const QString& path) {
  StoredHistory stored;
  const FileBytes file = read_file_bytes(path, kMaxHistoryFileBytes);
  if (file.problem == ReadProblem::missing) return stored;
  if (!file.ok()) {
    stored.problem = not_loaded(read_problem(file, path));
    return stored;
  }
  if (!QByteArrayView(file.bytes).isValidUtf8()) {
    stored.problem =
        not_loaded(QStringLiteral("文件 %1 不是有效的 UTF-8 文本。").arg(shown_path(path)));
    return stored;
  }
  history::ParsedText parsed;
  try {
    parsed = history::parse_text(file.bytes.toStdString());
  } catch (const std::exception& failure) {
    stored.problem = not_loaded(QString::fromUtf8(failure.what()));
    return stored;
  }
  // The program writes one draw a line; a line without one means the file was damaged,
  // and loading the rest would drop it at the next import.
  if (parsed.skipped > 0) {
    stored.problem = not_loaded(
        QStringLiteral("文件 %1 有 %2 行读不出开奖号。").arg(shown_path(path)).arg(parsed.skipped));
    return stored;
  }
  stored.draws = std::move(parsed.draws);
  return stored;
}

bool write_history_file(const QString& path, const std::vector<history::Draw>& draws,
                        QString* error) {
  return write_file_atomic(path, history::file_text(draws), error);
}

QString read_import_file(const QString& path) {
  const FileBytes file = read_file_bytes(path, kMaxHistoryFileBytes);
  if (!file.ok()) throw engine::EngineError(read_problem(file, path).toStdString());
  return decode_pool_text(file.bytes);
}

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
  return entries;
}

void write_backtest_entries(const QString& path, const BacktestEntries& entries) {
  engine::json record = engine::json::object();
  record["last"] = entries.last.toStdString();
  record["direct"] = entries.direct.toStdString();
  record["zu3"] = entries.zu3.toStdString();
  record["zu6"] = entries.zu6.toStdString();
  write_file_atomic(path, record.dump(-1, ' ', false, engine::json::error_handler_t::replace),
                    nullptr);
}

}  // namespace qingshu

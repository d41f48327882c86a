/*
 * Reads each game's shipped draw text from a folder, normally one inside the program's resources,
 * and turns it into draws or into a first history file. Seeding parses the text to vet it and to
 * fill in the summary, but hands the original bytes to seed_history_file. The folder is state
 * shared by every read here, so a change to it must come before the calls it should affect.
 */
#include "files/builtin_history.h"

#include <QFile>
#include <QFileInfo>

#include "base/data_paths.h"
#include "files/history_file.h"

namespace qingshu {
namespace {

QString& builtin_dir() {
  static QString dir = QStringLiteral(":/history");
  return dir;
}

QString builtin_path(Game game) {
  return builtin_dir() + QStringLiteral("/history-%1.txt").arg(game_key(game));
}

// A missing or unreadable file gives the same empty result as a game without built-in draws.
// Without the check for an empty folder, the path would start at the root, as "/history-….txt".
QByteArray builtin_bytes(Game game) {
  if (builtin_dir().isEmpty()) return {};
  QFile file(builtin_path(game));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

engine::DrawHistory parsed(const QByteArray& bytes) {
  engine::HistoryText text = engine::parse_history(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return {std::move(text.draws), std::move(text.pending)};
}

}  // namespace

engine::DrawHistory builtin_history(Game game) { return parsed(builtin_bytes(game)); }

std::vector<SeededHistory> seed_builtin_histories(QString* error) {
  std::vector<SeededHistory> seeded;
  for (const Game game : {Game::fc3d, Game::pl3}) {
    const QString path = history_path(game);
    // This early check only saves reading and parsing; seed_history_file repeats it under the
    // lock.
    if (QFileInfo::exists(path)) continue;
    const QByteArray bytes = builtin_bytes(game);
    if (bytes.isEmpty()) continue;
    const engine::DrawHistory history = parsed(bytes);
    // Text without a single draw is not stored, and front() and back() below need at least one.
    if (history.draws.empty()) continue;
    bool written = false;
    QString failure;
    if (!seed_history_file(path, bytes, &written, &failure)) {
      // One game's failure does not stop the other; if both fail, the later reason replaces the
      // earlier one.
      if (error != nullptr) *error = failure;
      continue;
    }
    // Success without a write means that the file appeared after the check above, so this call did
    // not seed the game.
    if (!written) continue;
    seeded.push_back({game, static_cast<long long>(history.draws.size()),
                      QString::fromStdString(history.draws.front().period),
                      QString::fromStdString(history.draws.back().period),
                      QString::fromStdString(history.draws.back().date)});
  }
  return seeded;
}

QString seeded_text(const std::vector<SeededHistory>& seeded) {
  if (seeded.empty()) return {};
  QStringList parts;
  for (const SeededHistory& game : seeded) {
    parts << QStringLiteral("%1 %2 期（%3–%4 期，截至 %5）")
                 .arg(game_name(game.game))
                 .arg(game.count)
                 .arg(game.first, game.last, game.last_date);
  }
  return QStringLiteral("已载入内置开奖历史：%1。请点“在线更新”补上之后的开奖。")
      .arg(parts.join(QStringLiteral("，")));
}

void set_builtin_history_dir(const QString& dir) { builtin_dir() = dir; }

}  // namespace qingshu

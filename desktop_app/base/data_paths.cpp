#include "base/data_paths.h"

#include <QDir>

#include "base/app_info.h"

namespace qingshu {
namespace {

QString in_data_folder(const QString& name) { return QDir(data_dir()).filePath(name); }

}  // namespace

QString session_path() { return in_data_folder(QStringLiteral("session.json")); }

QString window_place_path() { return in_data_folder(QStringLiteral("window.json")); }

QString trend_window_place_path() { return in_data_folder(QStringLiteral("trend-window.json")); }

QString startup_log_path() { return in_data_folder(QStringLiteral("startup.log")); }

QString history_path(Game game) {
  return in_data_folder(QStringLiteral("history-%1.txt").arg(game_key(game)));
}

QString old_history_path() { return in_data_folder(QStringLiteral("history.txt")); }

QString backtest_entries_path() { return in_data_folder(QStringLiteral("backtest.json")); }

QString sources_path() { return in_data_folder(QStringLiteral("sources.json")); }

QString plans_dir() { return in_data_folder(QStringLiteral("plans")); }

QStringList kept_data_paths() {
  return {session_path(),           window_place_path(),     trend_window_place_path(),
          history_path(Game::fc3d), history_path(Game::pl3), old_history_path(),
          backtest_entries_path(),  sources_path()};
}

}  // namespace qingshu

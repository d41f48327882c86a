#pragma once

#include <QString>
#include <QStringList>

#include "base/game.h"

namespace qingshu {

// Every file the program keeps in its data folder (data_dir()), named in this one place.

/// SESSION: data/session.json, the conditions of the last shrink.
QString session_path();
/// data/window.json: the main window's place and what the window remembers.
QString window_place_path();
/// data/trend-window.json: the trend window's place.
QString trend_window_place_path();
/// data/startup.log: why the last start failed.
QString startup_log_path();
/// data/history-3d.txt or data/history-pl3.txt.
QString history_path(Game game);
/// data/history.txt, the one history earlier versions kept.
QString old_history_path();
/// data/backtest.json: the back-test's entries and the chosen game.
QString backtest_entries_path();
/// data/sources.json: where 在线更新 fetches each game's draws.
QString sources_path();
/// data/plans: the player's named condition sets (方案), one conditions file each.
QString plans_dir();

/// The paths above but the start-up log: what the player keeps in the data folder.
QStringList kept_data_paths();

}  // namespace qingshu

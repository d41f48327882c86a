#pragma once

#include <QString>
#include <QStringList>

#include "base/game.h"

namespace qingshu {

// The data folder: beside a portable copy, else the user's own.

/// The directory of the running executable, symbolic links resolved.
QString install_dir();
/// Makes install_dir() answer `dir` instead (tests run the shell in a folder of their own)
/// and forgets the settled data folder. An empty text restores the executable's directory.
void override_install_dir(const QString& dir);
/// Makes the data folder start-up checks take `dir` for a folder that cannot be written, as
/// on a read-only medium; an empty text ends it. Tests need it where the user may write
/// anywhere, as an administrator may.
void override_unwritable_folder(const QString& dir);
/// The marker file beside the program that keeps its data beside it (a portable copy).
inline const QString kPortableMarker = QStringLiteral("portable.txt");

/// The data folder start-up settled on, and why.
struct DataFolder {
  QString path;
  bool portable = false;   ///< `data` beside the program
  bool fell_back = false;  ///< a portable copy whose own folder cannot be written
  /// When fell_back: the portable copy's own data folder, which is read but never changed.
  QString unwritable;
};

/// Names the application so that the per-user folder is %LOCALAPPDATA%\青枢号匣 on
/// Windows and ~/.local/share/qingshu elsewhere.
void set_application_names();
/// The per-user data folder, as Qt locates it for the names set_application_names() gives.
QString per_user_data_dir();
/// Decides and makes the data folder of a program in `program_dir`: its `data` when the
/// marker is there and that folder can be written, else `per_user`. Empty `failure` on
/// success, else the reason the start fails; the result is then meaningless.
DataFolder choose_data_folder(const QString& program_dir, const QString& per_user,
                              QString& failure);
/// Settles the data folder for this run (choose_data_folder for the program's folder);
/// returns the failure text, empty on success.
QString settle_data_folder();
/// The data folder settled for this run; before that, the one the marker names.
DataFolder data_folder();
/// DATA: the data folder in use.
QString data_dir();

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
/// data/bets.json: the tickets kept by 记为投注.
QString bets_path();
/// data/plans: the player's named condition sets (方案), one conditions file each.
QString plans_dir();

/// The paths above but the start-up log: what the player keeps in the data folder.
QStringList kept_data_paths();

}  // namespace qingshu

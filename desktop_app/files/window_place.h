#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

#include <engine/json.h>

#include "widgets/screen_fit.h"

namespace qingshu {

/// Where the main window stood when it was last closed, kept in data/window.json.
struct WindowPlace {
  /// The window's normal geometry, also while it is maximized.
  QRect geometry;
  bool maximized = false;
  /// Width of the settings pane in pixels; 0 when none was saved.
  int divider = 0;
};

/// The saved place; nothing when the file is missing, too large or damaged in any way.
std::optional<WindowPlace> read_window_place(const QString& path);

/// The window's settings file as one record: the place and what the window remembers
/// (the dialogs' folders, the result view); empty when missing, too large or damaged.
engine::json read_window_settings(const QString& path);
/// Reads data/window.json, lets `change` alter it and writes it back; failures are ignored.
void update_window_settings(const std::function<void(engine::json&)>& change);
/// Writes the place into data/window.json, keeping what else it holds.
void save_window_place(const WindowPlace& place);
/// The folder a file dialog of `kind` used last; empty when none is known.
QString remembered_folder(const QString& kind);
/// Keeps `folder` as the last one of `kind`.
void remember_folder(const QString& kind, const QString& folder);
/// A yes/no setting of the window; absent or damaged reads as no.
bool read_flag_setting(const char* key);
/// Keeps a yes/no setting of the window.
void write_flag_setting(const char* key, bool on);

/// The place's text: one JSON record with x, y, width, height, maximized and divider.
std::string window_place_text(const WindowPlace& place);

/// Where `window` stands now: its normal geometry, also while it is maximized.
WindowPlace place_of(const QWidget* window);
/// Puts a top-level window back where it stood, when that is on a screen: fitted into the
/// screen it overlaps most, with `minimum` as its minimum size where that screen can show
/// it, and maximized when it was. Returns false, changing nothing, when the place is on no
/// screen any more.
bool put_back(QWidget* window, const WindowPlace& saved, const QSize& minimum);

/// The saved geometry (without the window frame) fitted, frame and all, into the
/// available area of the screen it overlaps most; nothing when it overlaps none. The
/// minimum yields to a screen too small for it.
std::optional<QRect> fitted_on_screens(const QRect& saved, const QSize& minimum,
                                       const QMargins& frame);

}  // namespace qingshu

#pragma once

#include <optional>
#include <string>

#include <QRect>
#include <QString>

namespace qingshu {

/// Where the main window stood when it was last closed, kept in data/window.json.
struct WindowPlace {
  /// The window's normal geometry, also while it is maximized.
  QRect geometry;
  bool maximized = false;
  /// Width of the settings pane in pixels; 0 when none was saved.
  int divider = 0;
};

/// data/window.json beside the program.
QString window_place_path();

/// The saved place; nothing when the file is missing, too large or damaged in any way.
std::optional<WindowPlace> read_window_place(const QString& path);

/// The file's text: one JSON record with x, y, width, height, maximized and divider.
std::string window_place_text(const WindowPlace& place);

/// Whether `rect` overlaps the available area of one of the screens.
bool on_some_screen(const QRect& rect);

}  // namespace qingshu

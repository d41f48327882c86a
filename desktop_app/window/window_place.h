#pragma once

#include <optional>
#include <string>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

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

/// data/window.json beside the program.
QString window_place_path();

/// The saved place; nothing when the file is missing, too large or damaged in any way.
std::optional<WindowPlace> read_window_place(const QString& path);

/// The file's text: one JSON record with x, y, width, height, maximized and divider.
std::string window_place_text(const WindowPlace& place);

/// The saved geometry (without the window frame) fitted, frame and all, into the
/// available area of the screen it overlaps most; nothing when it overlaps none. The
/// minimum yields to a screen too small for it.
std::optional<QRect> fitted_on_screens(const QRect& saved, const QSize& minimum,
                                       const QMargins& frame);

}  // namespace qingshu

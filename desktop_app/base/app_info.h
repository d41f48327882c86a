#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace qingshu {

// The program's name and look: its colours, fonts and icon; its version, resources and
// notices. Where it keeps its data is in data_paths.h.

/// The application name, the title of the main window and of every message box.
inline const QString APP_NAME = QStringLiteral("青枢号匣");

/// Hint and secondary text.
inline const QColor kHintColor{0x6d, 0x64, 0x5b};
/// A draw number that is still among the results.
inline const QColor kKeptColor{0x0c, 0x6b, 0x4f};
/// A draw number that the conditions reject.
inline const QColor kRejectedColor{0x8a, 0x3d, 0x12};

/// FONT: "微软雅黑" 10, with the system's CJK fallback.
QFont app_font();
/// FONT_BOLD: the same, bold.
QFont app_font_bold();
/// A font of the given family and point size, falling back to a CJK sans font.
QFont ui_font(int point_size, bool bold = false);
/// "Consolas" at the given size, falling back to the system's fixed-width font.
QFont number_font(int point_size);

/// The program's version, as the build names it ("1.0.0").
QString app_version();

/// Registers the compiled-in resources (the icon, the manual) once; later calls do nothing.
/// They live in a static library, whose unreferenced parts the linker drops.
void register_resources();

/// The program's icon, for its windows.
QIcon app_icon();

/// The maker's notice, one entry a line.
QStringList maker_notice();

/// A secondary window's title: "青枢号匣 - " and its name.
QString window_title(const QString& name);

}  // namespace qingshu

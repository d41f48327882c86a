#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace qingshu {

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

/// The directory of the running executable, symbolic links resolved.
QString install_dir();
/// Makes install_dir() answer `dir` instead (tests run the shell in a folder of their own).
/// An empty text restores the executable's directory.
void override_install_dir(const QString& dir);
/// DATA: the data folder beside the executable.
QString data_dir();
/// SESSION: data/session.json beside the executable.
QString session_path();

/// The program's version, as the build names it ("1.0.0").
QString app_version();

/// The program's icon, for its windows.
QIcon app_icon();

/// The maker's notice, one entry a line.
QStringList maker_notice();

/// A secondary window's title: "青枢号匣 - " and its name.
QString window_title(const QString& name);

}  // namespace qingshu

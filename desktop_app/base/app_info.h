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

#pragma once

#include <QString>
#include <QStringList>

namespace qingshu {

/// The largest manual that is read, in bytes.
inline constexpr qint64 kMaxManualBytes = qint64{16} * 1024 * 1024;

/// Where an installed file of the program is: beside the executable (a portable copy, the
/// build tree, Windows), else ../share/qingshu beside its folder (/usr/bin and
/// /usr/share/qingshu). A missing file answers the place beside the executable.
QString installed_file(const QString& name);

/// Where "使用说明.md" is read from: installed_file(), else the compiled-in copy.
QString help_file();

/// The program's licence and the notices of what it ships from others.
QStringList license_files();

/// Reads the manual (or another text the program shows, such as the licence) as UTF-8
/// text. Throws engine::EngineError with the reason that follows "打不开使用说明：".
QString read_manual(const QString& path);

}  // namespace qingshu

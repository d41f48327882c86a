#pragma once

#include <QString>

namespace qingshu {

/// The largest manual that is read, in bytes.
inline constexpr qint64 kMaxManualBytes = qint64{16} * 1024 * 1024;

/// Where "使用说明.md" is read from: beside the executable, else the compiled-in copy.
QString help_file();

/// Reads the manual as UTF-8 text. Throws engine::EngineError with the reason that
/// follows "打不开使用说明：".
QString read_manual(const QString& path);

}  // namespace qingshu

#pragma once

#include <string>

#include <QByteArray>
#include <QString>

namespace qingshu {

/// Why a file's bytes could not be read.
enum class ReadProblem {
  none,
  missing,
  directory,
  not_regular,
  too_large,
  open_failed,
  read_failed
};

/// A whole file's bytes, or why they could not be read.
struct FileBytes {
  QByteArray bytes;
  ReadProblem problem = ReadProblem::none;
  /// The system's own words for an open or read failure.
  QString system_reason;

  bool ok() const { return problem == ReadProblem::none; }
};

/// Reads a whole regular file of at most `max_bytes` bytes. Folders, pipes and devices are
/// refused without being opened: a pipe waits for a writer and a device may never end.
FileBytes read_file_bytes(const QString& path, qint64 max_bytes);

/// A path as the user's platform writes it; resource paths (":/…") stay as they are.
QString shown_path(const QString& path);

/// Replaces the file at `path` by `bytes` through a temporary file beside it, so the
/// old file stays whole on failure. On failure returns false and sets `*error`
/// (when given) to a Chinese reason.
bool write_file_atomic(const QString& path, const std::string& bytes, QString* error);

/// `text` with the line ends of the player's platform: CR LF on Windows, where Notepad and
/// other editors expect them, LF elsewhere. Readers accept both.
std::string platform_line_ends(const std::string& text);

}  // namespace qingshu

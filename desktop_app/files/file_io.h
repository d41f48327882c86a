#pragma once

#include <functional>
#include <optional>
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

/// Why `file`, read from `path` with the limit `max_bytes`, has no bytes, as one sentence
/// ending in "。" ("找不到文件 …。", "… 是文件夹，不是文件。"); empty when it has them.
/// `too_large_note` is added to the sentence of a file over the limit.
QString read_problem_text(const FileBytes& file, const QString& path, qint64 max_bytes,
                          const QString& too_large_note = {});

/// A path as the user's platform writes it; resource paths (":/…") stay as they are.
QString shown_path(const QString& path);

/// Replaces the file at `path` by `bytes` through a temporary file beside it, so the
/// old file stays whole on failure. On failure returns false and sets `*error`
/// (when given) to a Chinese reason: "磁盘空间不够" when the folder's file system has less
/// room than the bytes need, else the system's words.
bool write_file_atomic(const QString& path, const std::string& bytes, QString* error);
/// Runs `write` with `path` locked against other copies of the program (the lock file
/// `path`.lock, waited on for a few seconds) and returns what it returns. When the lock
/// cannot be had, returns false with `*error` saying so; `what` names what is written
/// ("开奖历史", "投注记录").
bool with_file_lock(const QString& path, const QString& what, QString* error,
                    const std::function<bool()>& write);
/// Makes every file system report `bytes` free to write_file_atomic's check of a failed
/// write; nothing restores the real figure. Tests stand in for a full disk with it.
void override_free_space(std::optional<qint64> bytes);

/// Text files the program writes get the platform's own line ends, so Notepad shows them whole.
#ifdef Q_OS_WIN
inline constexpr bool kPlatformCrLf = true;
#else
inline constexpr bool kPlatformCrLf = false;
#endif

/// `text` with every LF that has no CR before it made CR LF.
std::string crlf_line_ends(const std::string& text);

/// `text` with the line ends of the player's platform: CR LF on Windows, where Notepad and
/// other editors expect them, LF elsewhere. Readers accept both.
std::string platform_line_ends(const std::string& text);

}  // namespace qingshu

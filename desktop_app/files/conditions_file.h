#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include <engine/numbers.h>

#include "files/file_io.h"

namespace qingshu {

// The conditions file and the session file: both hold one shrink request
// (docs/records.md), the first indented for people, the second on one line.

/// The largest conditions or session file that is read, in bytes.
inline constexpr qint64 kMaxJsonFileBytes = 64LL * 1024 * 1024;
/// The most rule records a loaded request may hold: every record of a row list becomes a
/// row of widgets, and a hostile file with a hundred thousand of them would freeze the window.
inline constexpr std::size_t kMaxLoadedRules = 2000;

/// A conditions file: two-space indentation, non-ASCII as itself, no line end after
/// the last brace; CR LF line ends when `crlf`, LF otherwise.
std::string conditions_file_text(const engine::json& payload, bool crlf);

/// The session file: {"shrink": payload} on one line with ", " and ": ", no line end.
std::string session_file_text(const engine::json& payload);

/// Reads a whole UTF-8 JSON file. Throws engine::EngineError with a Chinese reason when
/// the file cannot be read, is too large, starts with a byte-order mark, is not valid
/// UTF-8, nests too deeply or is not valid JSON. CR LF line ends read like LF.
engine::json read_json_file(const QString& path);
/// The JSON of a file's bytes, checked as read_json_file checks them.
engine::json json_from_bytes(const QByteArray& bytes);

/// The request that a conditions file's bytes hold, checked as read_conditions_file checks it.
engine::json conditions_from_bytes(const QByteArray& bytes);

/// Reads a conditions file (or a session file, whose request sits under "shrink") and
/// returns the request to apply. Throws engine::EngineError with a Chinese reason when
/// the file cannot be read or holds no request of this program.
engine::json read_conditions_file(const QString& path);

/// The text of a request whose masks ("mask" at the top, or under "shrink") list only
/// plain entries (strings without escapes, numbers, true, false, null), each mask cut to
/// the first entry of each number it names, in their order; the rest of the text is
/// copied as it is. Nothing when no mask was cut, or when a mask holds anything else or
/// is not well formed: the JSON reader then reads the text as given. Reading either text
/// gives the same request, but this scan passes over millions of entries in a fraction of
/// the time the reader needs.
std::optional<std::string> cut_masks(std::string_view text);

/// The request of the session file, or nothing when there is none to restore. A damaged
/// session only costs the restore, so every failure is silent.
std::optional<engine::json> read_session_file(const QString& path);

/// Writes the session file for the shrink request `payload`; failures are ignored.
void write_session(const engine::json& payload);

}  // namespace qingshu

#pragma once

#include <QString>
#include <string>

#include "engine/numbers.h"

namespace qingshu {

/// The largest conditions or session file that is read, in bytes.
inline constexpr qint64 MAX_JSON_FILE_BYTES = 64LL * 1024 * 1024;

/// A conditions file: two-space indentation, non-ASCII as itself, no line end after
/// the last brace; CR LF line ends when `crlf`, LF otherwise.
std::string conditions_file_text(const engine::json& payload, bool crlf);

/// The session file: {"shrink": payload} on one line with ", " and ": ", no line end.
std::string session_file_text(const engine::json& payload);

/// Replaces the file at `path` by `bytes` through a temporary file beside it, so the
/// old file stays whole on failure. On failure returns false and sets `*error`
/// (when given) to a Chinese reason.
bool write_file_atomic(const QString& path, const std::string& bytes, QString* error);

/// Reads a whole UTF-8 JSON file. Throws engine::EngineError with a Chinese reason when
/// the file cannot be read, is too large, starts with a byte-order mark, is not valid
/// UTF-8, nests too deeply or is not valid JSON. CR LF line ends read like LF.
engine::json read_json_file(const QString& path);

/// Writes the session file for the shrink request `payload`; failures are ignored.
void write_session(const engine::json& payload);

}  // namespace qingshu

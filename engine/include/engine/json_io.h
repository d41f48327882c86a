#pragma once

#include <cstddef>
#include <string_view>

#include "engine/json.h"

namespace engine {

/// The deepest nesting of arrays and objects that parse_json accepts.
inline constexpr std::size_t kMaxJsonDepth = 512;

/// Parses one JSON document. Throws EngineError for invalid JSON, text that is
/// not UTF-8, and nesting deeper than kMaxJsonDepth (which would otherwise
/// exhaust the stack when the value is copied, printed or destroyed).
json parse_json(std::string_view text);
/// The same, with a parser callback that may leave values out as they are read, so that a
/// large document need not be held whole.
json parse_json(std::string_view text, const json::parser_callback_t& callback);

}  // namespace engine

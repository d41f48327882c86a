/*
 * Parses JSON text under a nesting limit and turns the library's parse and range errors into
 * EngineError messages. The brackets are counted in one scan first, so text that is too deep is
 * refused before any value is built.
 */
#include "engine/json_io.h"

#include <string>

#include "engine/error.h"

namespace engine {
namespace {

// Depth is checked before parsing: nlohmann's values are destroyed recursively.
void check_depth(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  // Brackets inside strings do not count, and an escaped quote does not end a string: ["[["] has
  // depth 1.
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        throw EngineError("JSON 嵌套超过 " + std::to_string(kMaxJsonDepth) + " 层，无法读取。");
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

}  // namespace

json parse_json(std::string_view text) { return parse_json(text, nullptr); }

json parse_json(std::string_view text, const json::parser_callback_t& callback) {
  check_depth(text);
  try {
    return json::parse(text.begin(), text.end(), callback);
  } catch (const json::parse_error& e) {
    // Bad encoding and bad syntax arrive as the same exception type, so only the message text
    // tells them apart.
    if (std::string_view(e.what()).find("UTF-8") != std::string_view::npos)
      throw EngineError("文本不是有效的 UTF-8 编码（第 " + std::to_string(e.byte) +
                        " 个字节附近）。");
    throw EngineError("JSON 格式不正确（第 " + std::to_string(e.byte) + " 个字节附近）。");
  } catch (const json::out_of_range& e) {
    // A number beyond the range of a double ("1e400") is refused after the syntax was read.
    const std::string_view what = e.what();
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    // Without two quotes in the message `open < close` is false, and the number is shown empty.
    const std::string number =
        open < close ? std::string(what.substr(open + 1, close - open - 1)) : std::string();
    throw EngineError("JSON 里的数字“" + number + "”超出范围，无法读取。");
  }
}

}  // namespace engine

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

json parse_json(std::string_view text) {
  check_depth(text);
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    if (std::string_view(e.what()).find("UTF-8") != std::string_view::npos)
      throw EngineError("文本不是有效的 UTF-8 编码（第 " + std::to_string(e.byte) + " 个字节附近）。");
    throw EngineError("JSON 格式不正确（第 " + std::to_string(e.byte) + " 个字节附近）。");
  }
}

}  // namespace engine

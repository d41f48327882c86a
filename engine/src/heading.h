#pragma once

#include <string_view>

namespace engine {

/// Whether a line is exactly a heading that format_numbers writes when classifying.
bool is_heading_line(std::string_view line);

}  // namespace engine

#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// The one failure of a request: its message is a plain Chinese sentence that
/// names the field and the offending text, shown to the user verbatim.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine

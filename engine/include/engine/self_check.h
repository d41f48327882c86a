#pragma once

#include <string>

namespace engine {

/// Runs the worked examples. Returns "self_check ok direct 1000 groups 220",
/// or throws EngineError naming the first example that does not hold.
std::string self_check();

}  // namespace engine

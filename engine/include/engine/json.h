#pragma once

#include <nlohmann/json.hpp>

namespace engine {

/// The JSON value of every record the engine reads or writes; objects keep their key order.
using json = nlohmann::ordered_json;

}  // namespace engine

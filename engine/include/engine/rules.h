#pragma once

#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

// A rule record (RuleSpec, docs/records.md) is compiled once into the set of
// numbers that pass its test, so evaluation combines rules with bit
// operations. A record that is not an object has no type and compiles to nothing.

/// A compiled rule: its title, tolerance flag, id and the numbers its test passes.
struct CompiledRule {
  std::string title;
  bool soft = false;
  std::string id;
  /// The numbers of ALL for which the test is true.
  NumberSet pass;
};

/// Compiles a RuleSpec record; nothing when it is switched off or holds nothing to
/// test. Throws EngineError on a missing or unreadable field or an unknown metric.
std::optional<CompiledRule> compile_rule(const json& rule);
/// The same into `out`, which is left unspecified when the record compiles to nothing (false).
bool compile_rule(const json& rule, CompiledRule& out);

}  // namespace engine

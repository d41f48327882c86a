#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

/// One check box of a `checks` block.
struct SchemaOption {
  std::string value;
  std::string label;
};

/// One block of a condition page; optional fields are present only where the catalogue has them.
struct SchemaBlock {
  std::string id;
  std::string title;
  std::string kind;
  std::optional<std::string> hint;
  std::optional<std::string> placeholder;
  std::optional<std::string> default_;  ///< "all" or "none" (key "default")
  std::optional<json> rule;             ///< the rule template: type and metric or pos
  std::optional<std::vector<SchemaOption>> options;
};

/// One condition page (one tab).
struct SchemaPage {
  std::string id;
  std::string title;
  std::vector<SchemaBlock> blocks;
};

/// The catalogue of every condition, in tab order.
struct ConditionSchema {
  std::vector<SchemaPage> pages;
};

/// The condition schema, built once at the first call (thread-safe); it never changes.
const ConditionSchema& schema();

/// Numeric options from start to end inclusive, value and label the decimal text.
std::vector<SchemaOption> _opts(int start, int end);
/// The n³ pattern options of an alphabet of (code character, label) pairs.
std::vector<SchemaOption> _pattern_opts(
    const std::vector<std::pair<std::string, std::string>>& alphabet);

/// The schema as JSON: {"pages": [...]}, block fields only where present.
json to_json(const ConditionSchema& schema);

}  // namespace engine

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/json.h"
#include "engine/number_list.h"
#include "engine/numbers.h"

namespace engine {

/// The per-condition count of one compiled rule over all 1000 numbers.
struct Note {
  std::string title;
  bool soft = false;
  int count = 0;
};

/// The check of one draw number against the conditions.
struct DrawCheck {
  std::string number;
  bool kept = false;
  std::vector<std::string> failed;
};

/// The result of a shrink.
struct ShrinkResult {
  long long count = 0;
  long long direct_count = 0;
  std::string text;
  NumberGroups groups;
  std::vector<Note> notes;
  std::optional<DrawCheck> verify;
  /// Direct mode: the survivors ascending; group mode: their distinct group forms ascending.
  NumberList numbers;
};

/// What a shrink does with a relation rule (关系设定) whose reference the request lacks.
enum class MissingReference {
  /// The request fails, naming the block: nothing is shrunk.
  fail,
  /// The rule is left out. For deciding whether conditions may be kept (the session, a
  /// conditions file), which carry no reference.
  pass_over
};

/// Runs a shrink request (a ShrinkPayload record). Throws EngineError on a bad request.
ShrinkResult evaluate(const json& payload, MissingReference missing = MissingReference::fail);

/// The result as JSON, fields as in docs/records.md; an absent `verify` is left out.
json to_json(const ShrinkResult& result);

}  // namespace engine

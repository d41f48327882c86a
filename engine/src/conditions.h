#pragma once

#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/numbers.h"
#include "engine/rules.h"

namespace engine {

// The conditions of a shrink request, compiled and applied once: what
// evaluate and backtest share.

/// An enabled page with at least one compiled rule.
struct ActivePage {
  std::string title;
  std::vector<CompiledRule> rules;
  long long tol_min = 0;
  long long tol_max = 0;
  bool join_global = true;
};

struct Conditions {
  bool group_mode = false;
  long long per_line = 20;
  bool classify = false;
  bool show_notes = false;
  long long global_min = 0;
  long long global_max = 0;
  std::vector<ActivePage> pages;
  bool masked = false;
  NumberSet mask;
  /// The numbers that pass the mask, every page and the global band.
  NumberSet survivors;
};

/// Reads a ShrinkPayload record, compiles its pages and filters the 1000 numbers.
Conditions read_conditions(const json& payload);

/// The draw check of the number with index `number` (0..999).
DrawCheck check_draw(const Conditions& conditions, int number);

}  // namespace engine

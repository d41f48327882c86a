#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

// A rule record (RuleSpec, docs/records.md) is compiled once into the set of
// numbers that pass its test, so evaluation combines rules with bit
// operations. A record that is not an object has no type and compiles to nothing.

/// What a relation rule compares a number with: the 试机号 of its draw, or the draw before.
enum class RelationRef { trial, previous };

/// How a relation rule compares a number a with its reference b.
enum class RelationMetric {
  /// The digits they share, repeats counted as often as both hold them (112 and 211: 3).
  same,
  /// The places where their digits are equal.
  place,
  /// |sum(a) − sum(b)|.
  sum_diff,
  /// |span(a) − span(b)|.
  span_diff
};

/// The reference numbers of a request or a draw, as indexes 0..999; -1 when missing.
struct Reference {
  int trial = -1;
  int previous = -1;

  int of(RelationRef ref) const { return ref == RelationRef::trial ? trial : previous; }
};

/// The test of a relation rule: a number passes when its metric against the reference is
/// one of the accepted values.
struct RelationTest {
  RelationRef ref = RelationRef::trial;
  RelationMetric metric = RelationMetric::same;
  /// Bit v: the value v is accepted (values run from 0 to 27).
  std::uint32_t values = 0;

  bool accepts(int number, int reference) const;
};

/// The relation metric of the number a against b (indexes 0..999).
int relation_value(RelationMetric metric, int a, int b);
/// The numbers that pass a relation test against the reference b (an index 0..999).
NumberSet relation_pass(const RelationTest& test, int reference);

/// A compiled rule: its title, tolerance flag, id and the numbers its test passes.
struct CompiledRule {
  std::string title;
  bool soft = false;
  std::string id;
  /// The numbers of ALL for which the test is true. A relation rule's depend on the
  /// reference: they are empty until it is known (set_reference in the engine's conditions).
  NumberSet pass;
  /// Set for a relation rule.
  std::optional<RelationTest> relation;
};

/// Compiles a RuleSpec record; nothing when it is switched off or holds nothing to
/// test. Throws EngineError on a missing or unreadable field or an unknown metric.
std::optional<CompiledRule> compile_rule(const json& rule);
/// The same into `out`, which is left unspecified when the record compiles to nothing (false).
bool compile_rule(const json& rule, CompiledRule& out);

}  // namespace engine

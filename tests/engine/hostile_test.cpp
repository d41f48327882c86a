// Hostile requests: every one gives a result or an EngineError, never another
// exception, a crash or undefined behaviour (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/backtest.h"
#include "engine/base_sets.h"
#include "engine/error.h"
#include "engine/evaluate.h"
#include "engine/json_io.h"
#include "engine/tickets.h"
#include "expect_throw_msg.h"

using engine::json;

namespace {

using Operation = std::function<void(const json&)>;

// Results are printed as the tool prints them: bytes that are not UTF-8 replaced.
void print(const json& result) {
  (void)result.dump(-1, ' ', false, json::error_handler_t::replace);
}
// Each runner also serialises what its operation returns, so an exception thrown in to_json or
// while dumping counts as the outcome of the request, just like one from the operation itself.
void run_shrink(const json& request) { print(engine::to_json(engine::evaluate(request))); }
void run_base(const json& request) { print(engine::to_json(engine::process_base(request))); }
void run_sets(const json& request) { print(engine::to_json(engine::process_sets(request))); }
void run_backtest(const json& request) { print(engine::to_json(engine::backtest(request))); }
void run_merge(const json& request) { print(engine::to_json(engine::process_merge(request))); }
void run_tickets(const json& request) { print(engine::to_json(engine::process_tickets(request))); }

// The outcome of a request: "ok", "refused: <message>" or "other: <what>".
std::string outcome(const Operation& op, const json& request) {
  // The EngineError handler has to stand before the general one, so that a refusal is labelled as
  // such and "other" is left for standard exceptions of a different type. Something thrown that is
  // not a std::exception is not caught here and reaches the test framework.
  try {
    op(request);
    return "ok";
  } catch (const engine::EngineError& e) {
    return std::string("refused: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

// Values that a conditions file or a careless caller can put in any field.
std::vector<std::pair<const char*, json>> extreme_values() {
  // NaN and the infinities are built in C++ because JSON text has no way to write them; a caller
  // that builds the json object directly can still pass them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The values sit on the edges of conversion. 9223372036854775808.0 is exactly one above the
  // int64 maximum, so casting it to long long unchecked would be undefined. The invalid text has a
  // digit between bytes that UTF-8 never uses and ends in a lead byte without its continuation.
  // The nested entry puts an array where a scalar was.
  return {
      {"NaN", json(nan)},
      {"+Infinity", json(inf)},
      {"-Infinity", json(-inf)},
      {"1e300", json(1e300)},
      {"-1e300", json(-1e300)},
      {"2^63 as float", json(9223372036854775808.0)},
      {"int64 max", json(std::numeric_limits<long long>::max())},
      {"int64 min", json(std::numeric_limits<long long>::min())},
      {"uint64 max", json(std::numeric_limits<std::uint64_t>::max())},
      {"beyond 64 bits", engine::parse_json("123456789012345678901234567890")},
      {"text beyond 64 bits", json("-99999999999999999999")},
      {"text int64 min", json("-9223372036854775808")},
      {"invalid UTF-8 text", json("\xFF\xFE 1\xC3")},
      {"nested", json::parse(R"([[{"a": [null]}]])")},
  };
}

// The requests built from here on must be accepted unchanged. A field gets extreme values only if
// it is present here, so a new rule type or option needs an entry to be covered.
json shrink_request() {
  return json::parse(R"({"mode": "group", "per_line": 5, "classify": true, "show_notes": true,
    "global_min": 0, "global_max": 2, "prize": "123", "mask": ["123", "321", "555"],
    "pages": [{"id": "p", "enabled": true, "join_global": true, "tol_min": 0, "tol_max": 1,
      "rules": [
        {"type": "metric", "metric": "sum", "values": ["6", 7], "soft": true, "title": "和值"},
        {"type": "pos_keep", "pos": 0, "text": "1"},
        {"type": "any2", "text": "12", "counts": [1, 2]},
        {"type": "break", "groups": ["12", "34", "56"], "counts": [0, 1]},
        {"type": "fushi", "bai": "1", "shi": "2", "ge": "3", "depths": [3]},
        {"type": "split", "values": [1, 2]}]}]})");
}

json base_request() {
  return json::parse(R"({"pools": [{"name": "a", "text": "001 002 123", "soft": true},
    {"name": "b", "text": "123", "as_group": true}], "method": "union",
    "tol_min": 0, "tol_max": 1, "mode": "direct", "per_line": 20, "classify": true, "prize": "123"})");
}

// The draws are uneven on purpose: the second has no period and the third holds four spaced
// digits, yet the request as a whole must still succeed.
json backtest_request() {
  json request = {{"shrink", shrink_request()}};
  request["draws"] = json::parse(R"([{"period": "2026341", "number": "123"}, {"number": "555"},
    {"period": "2026343", "number": "1 2 3 4"}])");
  return request;
}

json sets_request() {
  return json::parse(R"({"a": "001 002 123", "b": "002 003", "a_group": true, "op": "sym",
    "direct_to_group": true, "classify": true, "per_line": 5})");
}

// "002" occurs in both lists and the other numbers in one, so both ends of the range 1 to 2 are
// used. The last number is written in full-width digits.
json merge_request() {
  return json::parse(R"({"results": [["001", "002"], ["002", "１２３"]], "min": 1, "max": 2})");
}

json tickets_request() {
  return json::parse(R"({"numbers": ["123", "124", 134, "112"], "play": "group", "multiple": 3})");
}

// Every place of a request that holds a scalar, as JSON pointers.
void scalar_pointers(const json& value, const json::json_pointer& at,
                     std::vector<json::json_pointer>& out) {
  // Containers are walked but not recorded, so an empty object or array adds nothing, while null
  // counts as a scalar. The merge request gives six pointers, /results/0/0 to /results/1/1 plus
  // /min and /max.
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) scalar_pointers(member, at / key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) scalar_pointers(value[i], at / i, out);
  } else {
    out.push_back(at);
  }
}

}  // namespace

TEST(hostile_test, json_text_beyond_the_number_range_is_refused) {
  const char* texts[] = {"NaN",         "Infinity",    "-Infinity",
                         "1e400",       "-1e400",      "{\"per_line\": 1e999}",
                         "[0, 1E+309]", "{\"a\": nan}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // A hand-written try tells three results apart: text accepted, refused with the wrong
    // exception type, or refused properly.
    try {
      (void)engine::parse_json(text);
      ADD_FAILURE() << "accepted";
    } catch (const engine::EngineError& e) {
      EXPECT_NE(std::string(e.what()).find("JSON"), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not an EngineError: " << e.what();
    }
  }
  EXPECT_THROW_MSG(engine::parse_json("{\"a\": [-2E+400]}"), engine::EngineError,
                   "JSON 里的数字“-2E+400”超出范围，无法读取。");
  // Integers beyond 64 bits are still JSON: they arrive as floating point.
  EXPECT_TRUE(engine::parse_json("123456789012345678901234567890").is_number_float());
}

TEST(hostile_test, extreme_value_in_any_field_gives_result_or_refusal) {
  const std::pair<const char*, std::pair<Operation, json>> requests[] = {
      {"shrink", {run_shrink, shrink_request()}}, {"base", {run_base, base_request()}},
      {"sets", {run_sets, sets_request()}},       {"backtest", {run_backtest, backtest_request()}},
      {"merge", {run_merge, merge_request()}},    {"tickets", {run_tickets, tickets_request()}},
  };
  for (const auto& [name, op_request] : requests) {
    const auto& [op, request] = op_request;
    // Without this check, a request refused from the start would be refused after each change too,
    // and the loop below would pass while testing nothing.
    ASSERT_EQ(outcome(op, request), "ok") << name;
    std::vector<json::json_pointer> pointers;
    scalar_pointers(request, json::json_pointer(), pointers);
    for (const auto& pointer : pointers) {
      for (const auto& [label, value] : extreme_values()) {
        // A fresh copy for each value keeps changes from piling up, so a failure points to one
        // field. For the merge request this makes 6 pointers times 14 values, 84 runs.
        json changed = request;
        changed[pointer] = value;
        const std::string result = outcome(op, changed);
        // rfind with position 0 matches at the start alone, so a refusal whose message happens to
        // contain "other" still passes.
        EXPECT_EQ(result.rfind("other", 0), std::string::npos)
            << name << " " << pointer.to_string() << " = " << label << ": " << result;
      }
    }
  }
}

TEST(hostile_test, extreme_bands_keep_their_meaning) {
  constexpr long long lo = std::numeric_limits<long long>::min();
  constexpr long long hi = std::numeric_limits<long long>::max();
  // The page's own band spans the whole int64 range, so it excludes no number and the global band
  // alone decides the count.
  const json soft_page = {
      {"tol_min", lo},
      {"tol_max", hi},
      {"rules", {{{"type", "metric"}, {"metric", "sum"}, {"values", {"0"}}, {"soft", true}}}}};
  struct Case {
    const char* name;
    json global_min, global_max;
    long long count;
  };
  // clang-format off
  const Case cases[] = {
      {"widest", lo, hi, 1000},
      {"inverted widest", hi, lo, 1000},
      {"only the impossible", hi, hi, 0},
      {"below zero", lo, -1, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json request = {{"global_min", c.global_min},
                          {"global_max", c.global_max},
                          {"per_line", hi},
                          {"prize", "000"},
                          {"pages", {soft_page}}};
    const auto result = engine::evaluate(request);
    EXPECT_EQ(result.count, c.count);
    // verify must be present before it is dereferenced below, so this stops the test instead of
    // merely recording a failure.
    ASSERT_TRUE(result.verify);
    // The prize "000" is kept exactly when all 1000 numbers are, since the other cases leave none.
    EXPECT_EQ(result.verify->kept, c.count == 1000);
  }
  // No number is in both one-number pools, but with both soft and the band unlimited, all 1000
  // must remain. per_line takes the lowest integer here, where the requests above used the
  // highest.
  const json base = {
      {"pools", {{{"text", "001"}, {"soft", true}}, {{"text", "002"}, {"soft", true}}}},
      {"tol_min", lo},
      {"tol_max", hi},
      {"per_line", lo}};
  const auto pooled = engine::process_base(base);
  EXPECT_EQ(pooled.count, 1000);
}

TEST(hostile_test, hundred_thousand_rules_are_evaluated) {
  json rules = json::array();
  // i % 28 cycles through 0 to 27, the possible sums of three digits (0+0+0 to 9+9+9). Each sum
  // therefore comes up 3571 or 3572 times.
  for (int i = 0; i < 100000; ++i)
    rules.push_back({{"type", "metric"},
                     {"metric", "sum"},
                     {"values", {std::to_string(i % 28)}},
                     {"soft", true},
                     {"title", "和值" + std::to_string(i)}});
  // Both upper limits equal the number of rules, so no count of rules met or missed can exceed
  // them and every number stays.
  const json request = {{"show_notes", true},
                        {"global_max", 100000},
                        {"pages", {{{"tol_max", 100000}, {"rules", rules}}}}};
  const auto result = engine::evaluate(request);
  EXPECT_EQ(result.count, 1000);
  // One note per rule is expected, with none merged although the same sums repeat thousands of
  // times.
  EXPECT_EQ(result.notes.size(), 100000U);
}

/*
 * Checks the two request entry points, process_base and process_sets, from a JSON payload through
 * to the numbers, counts, text and JSON they give back. Table cases are parsed, run and compared
 * by count and by how the joined number list starts, so long results need no full listing. Further
 * tests pin the layout of the text, feed a shown text back in as input and compare the serialized
 * form. The last two tests send bad or odd values and accept no exception other than EngineError.
 */
#include "engine/base_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/error.h"

namespace {

using engine::json;

std::string joined(const std::vector<std::string>& numbers) {
  std::string out;
  // The separator goes in front of each number but the first, so the text has no trailing space
  // and can be compared exactly.
  for (const auto& n : numbers) out += (out.empty() ? "" : " ") + n;
  return out;
}

// A result list of `size` numbers whose joined text starts with `start`.
void expect_numbers(const engine::NumberList& numbers, long long size, const char* start) {
  EXPECT_EQ(static_cast<long long>(numbers.size()), size);
  // rfind from position 0 can match only at the very start, which makes this a prefix test. An
  // empty start matches any list, so for the cases expecting 0 numbers the size check above does
  // the work.
  EXPECT_EQ(joined(numbers).rfind(start, 0), 0u) << joined(numbers);
}

// Consecutive numbers from `first`, as a pool text.
std::string run_of(int first, int count) {
  // The text ends with a space after the last number, so callers also exercise trailing blanks in
  // the input.
  std::string out;
  for (int i = first; i < first + count; ++i) out += engine::number_text(i) + " ";
  return out;
}

// direct_count is compared with both counts of the result. That holds because no case here asks
// for group mode, where the two differ.
struct BaseCase {
  const char* name;
  const char* payload;
  long long direct_count;
  const char* numbers;  // the start of the joined numbers
};

// The tolerant cases count, for each number, the soft pools it fails, and keep it if that count
// lies between tol_min and tol_max. With pools 001-003, 002-004 and 003-005, the numbers 001 to
// 005 fail 2, 1, 0, 1 and 2 pools: a band of 0..1 keeps 002 003 004, and the inverted band 2..0 is
// read as 0..2 and keeps five. A soft kill pool is failed by the numbers it contains. With no soft
// pool each number fails 0, so a band of 1..2 keeps none.
TEST(base_sets_test, process_base_combines_pools) {
  // clang-format off
  const BaseCase cases[] = {
      {"intersect", R"({"pools":[{"text":"001 002 003"},{"text":"002 003 004"}]})", 2, "002 003"},
      {"union with exclusion",
       R"({"method":"union","pools":[{"text":"000 001"},{"text":"001","kill":true}]})", 1, "000"},
      {"other method is union", R"({"method":"merge","pools":[{"text":"001"},{"text":"002"}]})", 2,
       "001 002"},
      {"no pools", R"({})", 1000, "000 001 002"},
      {"only unselected pools", R"({"pools":[{"text":"001","selected":false}]})", 1000, "000 001"},
      {"selected null is selected", R"({"pools":[{"text":"001","selected":null}]})", 1, "001"},
      {"pool without digits empties an intersection",
       R"({"pools":[{"text":"12 34"},{"text":"001"}]})", 0, ""},
      {"pool without digits adds nothing to a union",
       R"({"method":"union","pools":[{"text":"12 34"},{"text":"001"}]})", 1, "001"},
      {"group pool zu6", R"({"pools":[{"text":"123","as_group":true}]})", 6,
       "123 132 213 231 312 321"},
      {"group pool zu3", R"({"pools":[{"text":"112","as_group":true}]})", 3, "112 121 211"},
      {"group pool bao", R"({"pools":[{"text":"000","as_group":true}]})", 1, "000"},
      {"at least two of three",
       R"({"tol_max":1,"pools":[{"text":"001 002 003","soft":true},{"text":"002 003 004","soft":true},{"text":"003 004 005","soft":true}]})",
       3, "002 003 004"},
      {"inverted band",
       R"({"tol_min":2,"tol_max":0,"pools":[{"text":"001 002 003","soft":true},{"text":"002 003 004","soft":true},{"text":"003 004 005","soft":true}]})",
       5, "001 002 003 004 005"},
      {"band as texts",
       R"({"tol_min":" 2 ","tol_max":"２","pools":[{"text":"001 002","soft":true},{"text":"002 003","soft":true}]})",
       997, "000 004 005"},
      {"tolerant exclusion with band 0..0",
       R"({"pools":[{"text":"000 001 002"},{"text":"001","kill":true,"soft":true}]})", 2,
       "000 002"},
      {"tolerant pools ignore the method",
       R"({"method":"union","pools":[{"text":"001 002"},{"text":"002 003"},{"text":"002","soft":true}]})",
       1, "002"},
      {"band without 0 and no tolerant pool", R"({"tol_min":1,"tol_max":2})", 0, ""},
      {"empty and 0 options take defaults",
       R"({"method":"","mode":"","per_line":"","tol_min":"","tol_max":"","prize":0,"pools":[{"text":"001 002"},{"text":"002"}]})",
       1, "002"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A pool whose text yields no number still takes part: "12 34" beside "001" leaves 0 numbers
    // by intersection and 1 by union. With no selected pool the result is the full 1000 instead.
    const auto result = engine::process_base(json::parse(c.payload));
    EXPECT_EQ(result.direct_count, c.direct_count);
    EXPECT_EQ(result.count, c.direct_count);
    expect_numbers(result.numbers, c.direct_count, c.numbers);
  }
}

// In group mode count and text are about groups, while numbers and direct_count stay with the
// ordered numbers: 123 and 321 fall into one group, so three numbers give 2 groups.
TEST(base_sets_test, process_base_group_mode_counts_groups) {
  const auto result = engine::process_base(
      json{{"mode", "group"}, {"prize", "321"}, {"pools", {{{"text", "123 321 555"}}}}});
  EXPECT_EQ(result.count, 2);
  EXPECT_EQ(result.direct_count, 3);
  EXPECT_EQ(joined(result.numbers), "123 321 555");
  EXPECT_EQ(result.text, "123 555");
  EXPECT_EQ(engine::to_json(result.groups), (json{{"all", {"123", "555"}}}));
  // Must stop the test when there is no check, because the next lines dereference it.
  ASSERT_TRUE(result.verify);
  EXPECT_EQ(result.verify->number, "321");
  EXPECT_TRUE(result.verify->kept);

  // The prize is looked up among the direct numbers even in group mode: 213 belongs to the kept
  // group 123, but only 123 and 321 are in the pool, so it is not kept.
  const auto other = engine::process_base(
      json{{"mode", "group"}, {"prize", "213"}, {"pools", {{{"text", "123 321"}}}}});
  EXPECT_FALSE(other.verify->kept);
}

// The drawn number is the first three digits found in the prize, whatever stands between them:
// "1a2b3" and "12345" both give 123. Fewer than three digits give no check at all, which differs
// from a check that fails, as 999 does. JSON numbers and full-width digits are read too.
TEST(base_sets_test, process_base_draw_check) {
  struct Case {
    json prize;
    const char* number;  // nullptr: no check
    bool kept;
  };
  // clang-format off
  const Case cases[] = {
      {"1a2b3", "123", true},  {"12345", "123", true},  {"12", nullptr, false},
      {"", nullptr, false},    {"9-9-9", "999", false}, {123, "123", true},
      {"１２３", "123", true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize.dump());
    const auto result =
        engine::process_base(json{{"prize", c.prize}, {"pools", {{{"text", "123 234"}}}}});
    // The first operand tells whether a check was made. ASSERT keeps the code below from
    // dereferencing an empty verify.
    ASSERT_EQ(result.verify.has_value(), c.number != nullptr);
    if (c.number) {
      EXPECT_EQ(result.verify->number, c.number);
      EXPECT_EQ(result.verify->kept, c.kept);
    }
  }
}

// Both entry points must lay out 25 numbers alike. 0, an empty text and null take the default,
// which gives 2 lines; -3 acts as one number per line and gives 25; 5 gives 5 full lines.
TEST(base_sets_test, per_line) {
  struct Case {
    json per_line;
    std::size_t lines;
  };
  const Case cases[] = {{0, 2}, {-3, 25}, {"", 2}, {5, 5}, {nullptr, 2}, {"100", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.per_line.dump());
    // The braces after "pools" nest as array, object, key-value pair. The JSON library turns a
    // list of pairs that start with a string into an object, so dropping one level would change
    // the payload's shape.
    const json base = {{"per_line", c.per_line}, {"pools", {{{"text", run_of(0, 25)}}}}};
    const auto text = engine::process_base(base).text;
    // Lines are separated by a newline with none at the end, hence the count plus one.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, c.lines);
    // With b absent, the union is just a, so this request holds the same numbers as the pool
    // above.
    const json sets = {{"per_line", c.per_line}, {"a", run_of(0, 25)}, {"op", "union"}};
    EXPECT_EQ(engine::process_sets(sets).text, text);
  }
}

TEST(base_sets_test, process_base_classify) {
  const auto result =
      engine::process_base(json{{"classify", true}, {"pools", {{{"text", "000 001 012"}}}}});
  // Each block is a heading with its count, then its numbers; one blank line stands between blocks
  // and none after the last.
  EXPECT_EQ(result.text, "【豹子】1\n000\n\n【组三】1\n001\n\n【组六】1\n012");
  EXPECT_EQ(engine::to_json(result.groups),
            (json{{"bao", {"000"}}, {"zu3", {"001"}}, {"zu6", {"012"}}}));
}

// mode is the form of the result, direct or group, and count is in that form: numbers for direct,
// groups for group.
struct SetsCase {
  const char* name;
  const char* payload;
  const char* mode;
  long long count;
  const char* numbers;  // the start of the joined numbers
};

// Two group inputs are combined as groups and stay groups, while a single group input is first
// expanded to its orders: B "321" as a group covers 123, so it meets a direct A of 123. There are
// 10 + 90 + 120 = 220 groups, so the group complement of 000 has 219. With both complements,
// removing 123 leaves 999 numbers that still touch all 220 groups, as 132 remains, and the group
// complement of those is empty.
TEST(base_sets_test, process_sets_operations) {
  // clang-format off
  const SetsCase cases[] = {
      {"a_sub_b", R"({"a":"001 002","b":"002 003","op":"a_sub_b"})", "direct", 1, "001"},
      {"b_sub_a", R"({"a":"001 002","b":"002 003","op":"b_sub_a"})", "direct", 1, "003"},
      {"sym", R"({"a":"001 002","b":"002 003","op":"sym"})", "direct", 2, "001 003"},
      {"union", R"({"a":"002 001","b":"003 002","op":"union"})", "direct", 3, "001 002 003"},
      {"intersect by default", R"({"a":"001 002","b":"002 003"})", "direct", 1, "002"},
      {"other op is intersect", R"({"a":"001 002","b":"002 003","op":"xor"})", "direct", 1, "002"},
      {"direct_to_group", R"({"a":"123 321","op":"union","direct_to_group":true})", "group", 1,
       "123"},
      {"group_to_direct", R"({"a":"123","op":"union","group_to_direct":true})", "direct", 6,
       "123 132 213 231 312 321"},
      {"complement_group", R"({"a":"000","op":"union","complement_group":true})", "group", 219,
       "001 002"},
      {"complement_direct", R"({"a":"000","op":"union","complement_direct":true})", "direct", 999,
       "001 002"},
      {"group B against direct A", R"({"a":"123","b":"321","b_group":true})", "direct", 1, "123"},
      {"first conversion wins",
       R"({"a":"123 321","op":"union","direct_to_group":true,"group_to_direct":true})", "group", 1,
       "123"},
      {"both complements",
       R"({"a":"123","b":"123","complement_direct":true,"complement_group":true})", "group", 0, ""},
      {"only A as group", R"({"a":"123","a_group":true,"op":"union"})", "direct", 6, "123 132"},
      {"both as groups", R"({"a":"321 554","a_group":true,"b":"213","b_group":true})", "group", 1,
       "123"},
      {"both as groups, union",
       R"({"a":"321","a_group":true,"b":"554","b_group":true,"op":"union"})", "group", 2,
       "123 455"},
      {"empty texts", R"({"a":"","b":null,"op":"union"})", "direct", 0, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = engine::process_sets(json::parse(c.payload));
    EXPECT_EQ(result.mode, c.mode);
    EXPECT_EQ(result.count, c.count);
    expect_numbers(result.numbers, c.count, c.numbers);
  }
}

// Text copied from a classified result must read back as the same numbers. The counts in the
// headings must not join the line below: 1 followed by 555 still reads as 555. The numbers come
// back sorted, no longer in block order.
TEST(base_sets_test, a_pasted_classified_result_is_its_numbers) {
  const auto shown =
      engine::process_sets(json{{"a", "144 414 441 555 012"}, {"op", "union"}, {"classify", true}});
  // The rest of the test feeds this text back in, so it is pointless to go on if the layout
  // differs.
  ASSERT_EQ(shown.text, "【豹子】1\n555\n\n【组三】3\n144 414 441\n\n【组六】1\n012");
  const auto pasted = engine::process_sets(json{{"a", shown.text}, {"op", "union"}});
  EXPECT_EQ(joined(pasted.numbers), "012 144 414 441 555");
  // The same text goes in as a pool, here with a trailing Windows line end that must not add or
  // lose a number.
  const auto pool = engine::process_base(json{{"pools", {{{"text", shown.text + "\r\n"}}}}});
  EXPECT_EQ(joined(pool.numbers), "012 144 414 441 555");
}

TEST(base_sets_test, direct_numbers_for_a_mask) {
  const auto group =
      engine::process_sets(json{{"a", "321 554"}, {"op", "union"}, {"direct_to_group", true}});
  ASSERT_EQ(group.mode, "group");
  // Each group is expanded to its distinct orders: 123 gives 6 and 455 gives 3, so 9 numbers in
  // all.
  EXPECT_EQ(joined(engine::direct_numbers(group)), "123 132 213 231 312 321 455 545 554");
  const auto direct = engine::process_sets(json{{"a", "321 554"}, {"op", "union"}});
  // A direct result already holds ordered numbers, so they come back unchanged.
  EXPECT_EQ(engine::direct_numbers(direct), direct.numbers);
}

TEST(base_sets_test, to_json_field_order) {
  const auto base =
      engine::to_json(engine::process_base(json{{"prize", "001"}, {"pools", {{{"text", "001"}}}}}));
  // The comparison is on the dumped text, so moving a field in to_json fails here even if its
  // value stays right.
  EXPECT_EQ(base.dump(), R"({"count":1,"direct_count":1,"text":"001","numbers":["001"],)"
                         R"("verify":{"number":"001","kept":true},"groups":{"all":["001"]}})");
  const auto no_check = engine::to_json(engine::process_base(json{{"pools", {{{"text", "001"}}}}}));
  // Without a prize the key is left out, not written as null.
  EXPECT_FALSE(no_check.contains("verify"));

  const auto sets = engine::to_json(engine::process_sets(json{{"a", "001"}, {"op", "union"}}));
  EXPECT_EQ(sets.dump(), R"({"count":1,"text":"001","numbers":["001"],"mode":"direct"})");
}

// Runs the payload through process_sets or process_base and expects an EngineError whose message
// contains needle. Another exception type is not caught here and fails the calling test.
void expect_failure(const json& payload, bool sets, const std::string& needle) {
  try {
    if (sets) {
      engine::process_sets(payload);
    } else {
      engine::process_base(payload);
    }
    ADD_FAILURE() << "no failure for " << payload.dump();
  } catch (const engine::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
  }
}

// The message must name the offending value, or for a pool that is not an object its position,
// counted from 1. A payload that is itself an array or a text is refused as a whole.
TEST(base_sets_test, bad_requests_fail_clearly) {
  expect_failure(json{{"per_line", "x"}}, false, "x");
  expect_failure(json{{"tol_min", "1.5"}}, false, "1.5");
  expect_failure(json{{"tol_max", "abc"}}, false, "abc");
  expect_failure(json{{"per_line", "二十"}}, true, "二十");
  expect_failure(json{{"pools", {"001"}}}, false, "第 1 项");
  expect_failure(json::array(), false, "对象");
  expect_failure(json("001"), true, "对象");
}

// Whatever the JSON holds, the result is a value or an EngineError.
TEST(base_sets_test, odd_values_never_escape) {
  // Besides the wrong types, these include numbers that do not fit a signed 64-bit integer: 1e300
  // and the largest unsigned 64-bit value.
  const json odd[] = {nullptr,
                      true,
                      1.5,
                      -1,
                      1e300,
                      "x",
                      json::array(),
                      json::object(),
                      json{{"k", 1}},
                      json::array({1, 2}),
                      18446744073709551615ull};
  const char* base_keys[] = {"pools", "method",   "tol_min",  "tol_max",
                             "mode",  "per_line", "classify", "prize"};
  const char* pool_keys[] = {"name", "text", "as_group", "selected", "kill", "soft"};
  const char* sets_keys[] = {"a",
                             "b",
                             "a_group",
                             "b_group",
                             "op",
                             "complement_direct",
                             "direct_to_group",
                             "group_to_direct",
                             "complement_group",
                             "classify",
                             "per_line"};
  // Each value is tried under one key at a time. Nothing is asserted about the result; an
  // exception other than EngineError would leave the loop and fail the test. The to_json calls put
  // serialization under the same rule.
  for (const auto& value : odd) {
    for (const char* key : base_keys) {
      try {
        engine::to_json(engine::process_base(json{{key, value}}));
      } catch (const engine::EngineError&) {
      }
    }
    for (const char* key : pool_keys) {
      try {
        // The value sits inside a single pool here, so the pool's own fields are read, not just
        // the top-level ones.
        engine::to_json(engine::process_base(json{{"pools", {{{key, value}}}}}));
      } catch (const engine::EngineError&) {
      }
    }
    for (const char* key : sets_keys) {
      try {
        engine::to_json(engine::process_sets(json{{key, value}}));
      } catch (const engine::EngineError&) {
      }
    }
  }
}

}  // namespace

#include "engine/history_conflicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/history.h"

namespace {

using engine::PeriodConflict;

std::vector<PeriodConflict> conflicts_of(const std::string& bytes) {
  return engine::period_conflicts(bytes, engine::parse_history(bytes));
}

std::string utf16le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char ch : ascii) (out += ch) += '\0';
  return out;
}

// A period given twice with different numbers is named with the number of each line, top
// to bottom; a repeat of the same draw, or the same period in its short form, is not.
TEST(PeriodConflicts, NamesPeriodsGivenTwiceWithDifferentNumbers) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<PeriodConflict> expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"two lines",          "2026001 123\n2026001 456\n2026002 789\n", {{"2026001", {123, 456}}}},
      {"same draw twice",    "2026001 123\n2026001 123\n2026002 789\n", {}},
      {"short and long",     "26001 123\r\n2026001 456\r\n",             {{"26001", {123, 456}}}},
      {"three lines",        "2026001 123\n2026001 123\n2026001 456\n", {{"2026001", {123, 123, 456}}}},
      {"newest first",       "2026002 789\n2026001 456\n2026001 123\n", {{"2026001", {456, 123}}}},
      {"two periods",        "2026002 001\n2026002 002\n2026001 003\n2026001 004\n", {{"2026002", {1, 2}}, {"2026001", {3, 4}}}},
      {"unread line only",   "2026001 123\nxyz\n\n2026002 456\n",         {}},
      {"UTF-16",             utf16le("2026001 123\r\n2026001 456\r\n"),   {{"2026001", {123, 456}}}},
      {"period-less draws",  "123\n456\n2026001 789\n",                   {}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(conflicts_of(c.bytes), c.expected) << c.name;
}

}  // namespace

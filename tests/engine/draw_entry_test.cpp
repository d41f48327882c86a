/*
 * Pins how typed draw entries become stored values: next_period suggests a period from the draws
 * so far, and the read functions tidy typed text or throw EngineError. Blank input gives an empty
 * string where a value may be left out.
 */
#include "engine/draw_entry.h"

#include <gtest/gtest.h>

#include "engine/error.h"

namespace {

// The last draw that has a period is counted up by one and keeps its length, so 26270 gives 26271
// and 2026099 gives 2026100.
TEST(DrawEntry, NextPeriodCountsUpWithinTheYear) {
  // clang-format off
  const std::pair<std::vector<engine::Draw>, std::string> cases[] = {
      {{}, ""},
      {{{"", 123}}, ""},
      {{{"2026231", 1}, {"2026232", 2}}, "2026233"},
      {{{"26269", 1}, {"26270", 2}}, "26271"},
      {{{"2026099", 1}}, "2026100"},
      {{{"2026232", 1}, {"", 2}}, "2026233"},  // a draw without a period is passed over
      {{{"2026999", 1}}, "2026999"},           // no count past 999: the player types it
  };
  // clang-format on
  for (const auto& [draws, next] : cases) EXPECT_EQ(engine::next_period(draws), next);
}

TEST(DrawEntry, TypedFactsReadOrSayWhatToType) {
  EXPECT_EQ(engine::read_trial_digits("123"), "123");
  EXPECT_EQ(engine::read_trial_digits(" 1 2 3 "), "123");
  EXPECT_EQ(engine::read_trial_digits("0,4,9"), "049");
  EXPECT_EQ(engine::read_trial_digits(""), "");
  // Length and digits are both checked: the last entry has three characters, none of them an ASCII
  // digit.
  for (const char* bad : {"12", "1234", "12a", "一二三"})
    EXPECT_THROW(engine::read_trial_digits(bad), engine::EngineError) << bad;

  EXPECT_EQ(engine::read_date_entry("2026-06-14"), "2026-06-14");
  EXPECT_EQ(engine::read_date_entry("2026/6/4"), "2026-06-04");
  EXPECT_EQ(engine::read_date_entry("2026.06.14"), "2026-06-14");
  EXPECT_EQ(engine::read_date_entry("20240229"), "2024-02-29");
  EXPECT_EQ(engine::read_date_entry("  "), "");
  for (const char* bad : {"2026-02-30", "2026-13-01", "06-14", "2026-6", "2026-06-14x", "20230229"})
    EXPECT_THROW(engine::read_date_entry(bad), engine::EngineError) << bad;

  EXPECT_EQ(engine::read_trial_entry(" 2026233 ", "1 2 3"),
            (engine::PendingDraw{"2026233", "", "123"}));
  // A blank trial reads as empty on its own, but a pending draw needs one.
  EXPECT_THROW(engine::read_trial_entry("2026233", ""), engine::EngineError);
  EXPECT_THROW(engine::read_trial_entry("1234", "123"), engine::EngineError);
  EXPECT_THROW(engine::read_trial_entry("20262333", "123"), engine::EngineError);
}

}  // namespace

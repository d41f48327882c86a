/*
 * Checks how the trial number and the previous draw are found, either for the coming draw or for a
 * number already drawn, and how the first pair is put into a sentence. Draws are listed oldest
 * first, so the last entry is the newest.
 */
#include <gtest/gtest.h>

#include <engine/reference.h>

namespace {

using engine::Draw;
using engine::json;

const std::vector<Draw> kDraws = {
    {"2026341", 123, "", "456"}, {"2026342", 409, "", ""}, {"2026343", 123, "", "789"}};

// The trial number comes from the typed text alone: the newest draw's own 789 is never used.
// Characters that aren't digits are skipped, and when fewer than three digits remain the trial is
// empty.
TEST(Reference, OfTheNextDrawAndItsSentence) {
  struct Case {
    std::vector<Draw> draws;
    std::string typed;
    std::string trial, previous, sentence;
  };
  // clang-format off
  const Case cases[] = {
      {kDraws, "123",     "123", "123", "参照：上期 2026343 期 123；试机号 123"},
      {kDraws, " 1 2 3x", "123", "123", "参照：上期 2026343 期 123；试机号 123"},
      {kDraws, "12",      "",    "123", "参照：上期 2026343 期 123；没有本期试机号"},
      {kDraws, "",        "",    "123", "参照：上期 2026343 期 123；没有本期试机号"},
      {{},     "075",     "075", "",    "参照：没有上期开奖号；试机号 075"},
      {{},     "",        "",    "",    "参照：没有上期开奖号；没有本期试机号"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(engine::next_reference(c.draws, c.typed),
              (json{{"trial", c.trial}, {"previous", c.previous}}));
    EXPECT_EQ(engine::reference_sentence(c.draws, c.typed), c.sentence);
  }
}

TEST(Reference, OfADrawnNumberIsItsNewestDraws) {
  // 123 was drawn twice: the newest time, after 409 and with 试机号 789.
  EXPECT_EQ(engine::drawn_reference(kDraws, "123"), (json{{"trial", "789"}, {"previous", "409"}}));
  // Here the trial comes from the matching draw itself and the previous number from the draw just
  // before it. For the first draw in the list that number is empty.
  EXPECT_EQ(engine::drawn_reference(kDraws, "409"), (json{{"trial", ""}, {"previous", "123"}}));
  EXPECT_EQ(engine::drawn_reference({kDraws.front()}, "123"),
            (json{{"trial", "456"}, {"previous", ""}}));
  // A number that was never drawn and a malformed text get the same answer, no value, and neither
  // is an error.
  for (const char* other : {"555", "12", "1234", "", "abc"}) {
    EXPECT_FALSE(engine::drawn_reference(kDraws, other).has_value()) << other;
  }
}

}  // namespace

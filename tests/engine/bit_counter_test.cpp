/*
 * Checks that a counter fed with sets can return the numbers whose tally lies in a given band, and
 * that adding missing numbers in pairs matches adding complements singly.
 */
#include "bit_counter.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

TEST(bit_counter_test, counts_and_bands) {
  engine::BitCounter counter;
  engine::NumberSet a, b;
  a.set(1).set(2);
  b.set(2).set(3);
  counter.add(a);
  counter.add(b);
  counter.add(b);
  // The tallies are 1 for number 1, 3 for number 2 and 2 for number 3; the other 997 stay at 0.
  EXPECT_EQ(counter.in_band(0, 0).count(), 997u);
  EXPECT_EQ(counter.in_band(1, 1).count(), 1u);
  EXPECT_TRUE(counter.in_band(2, 2).test(3));
  EXPECT_TRUE(counter.in_band(3, 3).test(2));
  EXPECT_EQ(counter.in_band(1, 3).count(), 3u);
  EXPECT_EQ(counter.in_band(4, 1LL << 62).count(), 0u);
  EXPECT_EQ(counter.in_band(-5, -1).count(), 0u);
  EXPECT_EQ(counter.at_least(std::numeric_limits<long long>::min()).count(), 1000u);
  EXPECT_EQ(counter.in_band(0, std::numeric_limits<long long>::max()).count(), 1000u);
}

TEST(bit_counter_test, missing_numbers_two_sets_at_once) {
  std::mt19937 random(20261216);
  std::vector<engine::NumberSet> sets(21);
  for (std::size_t k = 0; k < sets.size(); ++k) {
    // Densities run from 0 to 0.95, so empty and nearly full sets both occur.
    std::bernoulli_distribution in(0.05 * static_cast<double>(k % 20));
    for (std::size_t i = 0; i < sets[k].size(); ++i) sets[k][i] = in(random);
  }
  engine::BitCounter one_by_one, paired;
  for (const auto& set : sets) one_by_one.add(~set);
  for (std::size_t k = 0; k + 1 < sets.size(); k += 2) paired.add_missing(sets[k], sets[k + 1]);
  // 21 sets leave one without a partner.
  paired.add_missing(sets.back());
  for (long long count = 0; count <= 22; ++count)
    EXPECT_EQ(paired.in_band(count, count), one_by_one.in_band(count, count)) << count;
}

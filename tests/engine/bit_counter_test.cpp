#include "bit_counter.h"

#include <gtest/gtest.h>

#include <limits>

TEST(bit_counter_test, counts_and_bands) {
  engine::BitCounter counter;
  engine::NumberSet a, b;
  a.set(1).set(2);
  b.set(2).set(3);
  counter.add(a);
  counter.add(b);
  counter.add(b);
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

/*
 * Requires engine::self_check() to return exactly its success line, both counts included.
 */
#include "engine/self_check.h"

#include <gtest/gtest.h>

TEST(self_check_test, worked_examples_hold) {
  EXPECT_EQ(engine::self_check(), "self_check ok direct 1000 groups 220");
}

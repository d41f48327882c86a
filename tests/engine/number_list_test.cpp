/*
 * Checks that engine::NumberList, which is filled with integer indexes, reads as three-digit
 * texts, compares with and converts to a vector of strings, and turns back into a set.
 */
#include "engine/number_list.h"

#include <gtest/gtest.h>

#include <algorithm>

using Strings = std::vector<std::string>;

TEST(number_list_test, reads_as_texts) {
  engine::NumberSet set;
  set.set(321).set(5).set(999);
  const engine::NumberList ascending(set);
  EXPECT_EQ(ascending, (Strings{"005", "321", "999"}));
  EXPECT_NE(ascending, (Strings{"005", "321"}));
  EXPECT_EQ(ascending[1], "321");
  EXPECT_EQ(ascending.index(2), 999);
  EXPECT_EQ(ascending.to_set(), set);
  EXPECT_EQ(std::find(ascending.begin(), ascending.end(), "999") - ascending.begin(), 2);

  // Unlike a list made from a set, one filled by push_back keeps its order and its repeats; to_set
  // then merges the two 7s, leaving 2.
  engine::NumberList given;
  for (int i : {7, 7, 3}) given.push_back(i);
  const Strings texts = given;
  EXPECT_EQ(texts, (Strings{"007", "007", "003"}));
  EXPECT_EQ(given.to_set().count(), 2u);
  EXPECT_EQ(engine::to_json(given).dump(), R"(["007","007","003"])");
  EXPECT_EQ(engine::to_json(engine::NumberList()).dump(), "[]");
}

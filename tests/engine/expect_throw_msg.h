#pragma once

#include <gtest/gtest.h>

/// Expects `statement` to throw `exception` whose what() equals `message`.
#define EXPECT_THROW_MSG(statement, exception, message)       \
  do {                                                        \
    try {                                                     \
      statement;                                              \
      ADD_FAILURE() << "no exception from: " #statement;      \
    } catch (const exception& e) {                            \
      EXPECT_EQ(std::string(e.what()), std::string(message)); \
    }                                                         \
  } while (false)

# GoogleTest built from source in this build (cmake/googletest-source.cmake) defines
# GTest::gtest and GTest::gtest_main itself; there is nothing to import.
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "GoogleTest was not added from source before find_package(GTest)")
endif()

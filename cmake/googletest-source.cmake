# A cross build has no GoogleTest for its target: build it from the sources Debian ships
# in /usr/src/googletest (libgtest-dev), and let find_package(GTest) take those targets.
find_path(QINGSHU_GOOGLETEST_SOURCE CMakeLists.txt
  PATHS /usr/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT QINGSHU_GOOGLETEST_SOURCE)
  message(FATAL_ERROR "GoogleTest's sources are missing: set QINGSHU_GOOGLETEST_SOURCE "
                      "(Debian: libgtest-dev installs them in /usr/src/googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QINGSHU_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# FindGTest first asks for a config file: this one says the targets already exist.
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/googletest-source CACHE PATH "" FORCE)
# The test programs cannot run at build time here, so their tests are listed when ctest
# runs (under an emulator, if one is set).
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The packages, made by `cpack` in the build folder from the install rules (app/CMakeLists.txt):
#   Windows: the portable ZIP (qingshu-<version>-win64.zip, one top folder, with the
#            portable.txt marker) and the installer (qingshu-<version>-win64-setup.exe,
#            NSIS, without the marker; cmake/NSIS.template.in);
#   Linux:   the Debian package (qingshu_<version>_<arch>.deb), installed under /usr.
set(CPACK_PACKAGE_NAME qingshu)
set(CPACK_PACKAGE_VENDOR "青枢号匣")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "青枢号匣")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # Per generator: the ZIP gets the marker, the installer its own name (cpack-generator.cmake).
  set(QINGSHU_PORTABLE_MARKER ${PROJECT_SOURCE_DIR}/app/portable.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/portable-marker.cmake.in
                 ${CMAKE_BINARY_DIR}/portable-marker.cmake @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-generator.cmake.in
                 ${CMAKE_BINARY_DIR}/cpack-generator.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-generator.cmake)

  # The installer: Chinese, per user without administrator rights (the project's template;
  # CMake's own asks for administrator rights and starts in English).
  list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "青枢号匣")
  set(CPACK_NSIS_PACKAGE_NAME "青枢号匣")
  set(CPACK_NSIS_DISPLAY_NAME "青枢号匣")
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/icons/qingshu.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/icons/qingshu.ico)
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QINGSHU_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # CPack puts the summary first and indents the description; an empty line becomes " .".
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "number filter for the Chinese 3-digit lotteries (福彩 3D / 排列 3)")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "青枢号匣 states what a player expects of the next draw as conditions on seven
pages, marks any of them tolerant (容错), and shrinks (缩水) the numbers
000-999 to the survivors. It checks a draw number against every condition,
combines base pools (大底), does set algebra on number lists, and saves
conditions as JSON. Everything is computed locally; it predicts nothing.

qingshu-engine runs the same engine from the command line, JSON in and out.")
endif()
include(CPack)

# Writes THIRD-PARTY-NOTICES.txt (UTF-8) from the sources the build takes its parts from,
# and, for the Debian package, its machine-readable copyright file. Run with cmake -P:
#
#   OUTPUT            the notices file to write
#   QT_MODE           "bundled": Qt's libraries ship with the program (Windows);
#                     "system": the program links the system's Qt packages (Debian)
#   QT_NOTICES        bundled: the folder scripts/build-qt-mingw.sh filled from Qt's source
#                     (source.txt, qtbase/LICENSES, qtbase/**/qt_attribution.json)
#   QT_PACKAGES       system: "package version" of each Qt library package, comma-separated
#   RUNTIMES          bundled: "file|copyright file" of each compiler run-time library
#                     shipped, comma-separated
#   JSON_COPYRIGHT    nlohmann/json's copyright file (Debian's) or its header
#   ICON_SCRIPT       scripts/make-icon.sh, which names the font the icon is drawn with
#   FONT_COPYRIGHT    that font's copyright file, when known
#   LICENSE           the project's LICENSE
#   COPYRIGHT_OUTPUT  optional: the Debian copyright file to write as well
cmake_minimum_required(VERSION 3.20)

foreach(required OUTPUT QT_MODE JSON_COPYRIGHT ICON_SCRIPT LICENSE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "notices.cmake needs -D${required}=...")
  endif()
endforeach()

set(rule "================================================================================")
set(out "青枢号匣 — third-party notices / 第三方声明\n${rule}\n\n")
string(APPEND out "青枢号匣 itself is under the MIT licence (the file LICENSE). It ")
if(QT_MODE STREQUAL "bundled")
  string(APPEND out "ships the parts below, made by others, under their own licences.\n\n")
else()
  string(APPEND out "includes or uses the parts below, made by others, under their own licences.\n\n")
endif()

function(read_text path var)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "notices: ${path} is missing")
  endif()
  file(READ "${path}" text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Qt's third-party parts that are not in what ships: other platforms, and features and
# modules this build leaves out (D-Bus, OpenGL, Vulkan, Qt Test, the build tools, JPEG
# images, Markdown).
set(qt_excluded
  cmake/ tests/ util/ src/3rdparty/android/ src/3rdparty/gradle/ src/3rdparty/wasm/
  src/3rdparty/xcb/ src/3rdparty/libpsl/ src/3rdparty/VulkanMemoryAllocator/
  src/3rdparty/libjpeg/ src/3rdparty/md4c/
  src/3rdparty/forkfd/ src/3rdparty/pixman/ src/plugins/platforms/cocoa/ src/dbus/
  src/gui/opengl/ src/gui/vulkan/ src/testlib/)

function(json_field json key var)
  string(JSON value ERROR_VARIABLE error GET "${json}" "${key}")
  if(error)
    set(value "")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# One entry of a qt_attribution.json: what it is, its licence and its licence text.
function(qt_entry json dir var)
  foreach(key Name Version QtUsage Homepage License LicenseId LicenseFile Copyright)
    json_field("${json}" ${key} ${key})
  endforeach()
  set(text "--- ${Name}${Version}\n")
  if(Version)
    set(text "--- ${Name} ${Version}\n")
  endif()
  foreach(key QtUsage Homepage License LicenseId)
    if(${key})
      string(APPEND text "${key}: ${${key}}\n")
    endif()
  endforeach()
  if(Copyright)
    string(APPEND text "Copyright:\n${Copyright}\n")
  endif()
  if(LicenseFile)
    read_text("${dir}/${LicenseFile}" license_text)
    string(APPEND text "\n${license_text}\n")
  endif()
  set(${var} "${text}\n" PARENT_SCOPE)
endfunction()

if(QT_MODE STREQUAL "bundled")
  read_text("${QT_NOTICES}/source.txt" qt_source)
  string(REGEX MATCH "qt6-base ([^\n]*)" _ "${qt_source}")
  set(qt_version "${CMAKE_MATCH_1}")
  string(FIND "${qt_source}" "\n" first_end)
  math(EXPR first_end "${first_end} + 1")
  string(SUBSTRING "${qt_source}" ${first_end} -1 qt_options)
  string(APPEND out "1. Qt ${qt_version}\n${rule}\n\n"
    "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6Network.dll, platforms/qwindows.dll,\n"
    "styles/qwindowsvistastyle.dll and tls/qschannelbackend.dll are Qt, (C) The Qt Company\n"
    "Ltd. and other contributors, used under the GNU Lesser General Public License version 3\n"
    "(LGPL-3.0-only), which builds on the GNU General Public License version 3; both texts\n"
    "are below.\n"
    "translations/qtbase_zh_CN.qm is Qt's Chinese translation, under the same licence.\n\n"
    "The exact source: Debian's qt6-base source package, version ${qt_version}\n"
    "(apt-get source qt6-base=${qt_version}), built unmodified for x86_64-w64-mingw32 with\n"
    "CMake and these options (scripts/build-qt-mingw.sh):\n\n${qt_options}\n"
    "You may replace these libraries with your own build of them: the program loads them\n"
    "from its folder.\n\n"
    "Qt's own third-party parts inside these libraries, from the qt_attribution.json\n"
    "files of the modules built:\n\n")
  file(GLOB_RECURSE attributions RELATIVE "${QT_NOTICES}/qtbase" "${QT_NOTICES}/qtbase/*/qt_attribution.json")
  list(SORT attributions)
  set(qt_count 0)
  foreach(attribution IN LISTS attributions)
    set(skip OFF)
    foreach(prefix IN LISTS qt_excluded)
      string(FIND "${attribution}" "${prefix}" at)
      if(at EQUAL 0)
        set(skip ON)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    get_filename_component(dir "${QT_NOTICES}/qtbase/${attribution}" DIRECTORY)
    read_text("${QT_NOTICES}/qtbase/${attribution}" json)
    string(JSON type TYPE "${json}")
    if(type STREQUAL "ARRAY")
      string(JSON count LENGTH "${json}")
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        string(JSON item GET "${json}" ${index})
        qt_entry("${item}" "${dir}" entry)
        string(APPEND out "${entry}")
        math(EXPR qt_count "${qt_count} + 1")
      endforeach()
    else()
      qt_entry("${json}" "${dir}" entry)
      string(APPEND out "${entry}")
      math(EXPR qt_count "${qt_count} + 1")
    endif()
  endforeach()
  if(qt_count EQUAL 0)
    message(FATAL_ERROR "notices: no qt_attribution.json in ${QT_NOTICES}/qtbase")
  endif()

  string(APPEND out "2. The MinGW-w64 run-time\n${rule}\n\n"
    "libgcc_s_seh-1.dll and libstdc++-6.dll are GCC's run-time libraries, under the GNU\n"
    "General Public License version 3 with the GCC Runtime Library Exception version 3.1;\n"
    "libwinpthread-1.dll is MinGW-w64's winpthreads, under the MIT (Expat) licence with\n"
    "parts under BSD-style licences. They come from these Debian packages, whose copyright\n"
    "files follow whole (they hold the exception's text; the GPL-3.0 text is below):\n\n")
  string(REPLACE "," ";" runtimes "${RUNTIMES}")
  foreach(runtime IN LISTS runtimes)
    string(REPLACE "|" ";" parts "${runtime}")
    list(GET parts 0 file)
    list(GET parts 1 copyright)
    read_text("${copyright}" text)
    string(APPEND out "--- ${file}: ${copyright}\n\n${text}\n")
  endforeach()
  set(section 3)
else()
  string(APPEND out "1. Qt 6\n${rule}\n\n"
    "The programs link Qt from the system's packages, which are not part of this package:\n")
  string(REPLACE "," ";" packages "${QT_PACKAGES}")
  foreach(package IN LISTS packages)
    if(package STREQUAL "")
      continue()
    endif()
    string(REGEX MATCH "^[^ ]+" name "${package}")
    string(APPEND out "  ${package} (/usr/share/doc/${name}/copyright)\n")
  endforeach()
  string(APPEND out "Qt is under the GNU Lesser General Public License version 3; its notices are\n"
    "in those copyright files.\n\n")
  set(section 2)
endif()

read_text("${JSON_COPYRIGHT}" json_text)
string(APPEND out "${section}. nlohmann/json\n${rule}\n\n"
  "The header-only JSON library nlohmann/json is compiled into the programs, under the MIT\n"
  "(Expat) licence. Its copyright, from ${JSON_COPYRIGHT}:\n\n${json_text}\n")
math(EXPR section "${section} + 1")

# The icon: scripts/make-icon.sh draws it; only the font it names is made by others.
read_text("${ICON_SCRIPT}" icon_script)
string(REGEX MATCH "fc-match -f '[^']*' '([^':]+)" _ "${icon_script}")
set(icon_font "${CMAKE_MATCH_1}")
string(APPEND out "${section}. The icon\n${rule}\n\n"
  "The program's icon is the project's own, under its MIT licence: scripts/make-icon.sh\n"
  "draws the character 青 on a rounded square")
if(icon_font)
  string(APPEND out " with the font ${icon_font}, which is under the\n"
    "SIL Open Font License 1.1. A picture drawn with a font is not the font and is not bound\n"
    "by its licence; no part of the font ships with the program")
  if(DEFINED FONT_COPYRIGHT AND EXISTS "${FONT_COPYRIGHT}")
    file(STRINGS "${FONT_COPYRIGHT}" font_lines REGEX "^Copyright:" LIMIT_COUNT 1)
    string(REPLACE "Copyright: " "" font_owner "${font_lines}")
    string(APPEND out " (the font: Copyright ${font_owner})")
  endif()
endif()
string(APPEND out ".\n\n")

if(QT_MODE STREQUAL "bundled")
  foreach(name LGPL-3.0-only GPL-3.0-only)
    read_text("${QT_NOTICES}/qtbase/LICENSES/${name}.txt" text)
    string(APPEND out "${rule}\n${name}\n${rule}\n\n${text}\n")
  endforeach()
endif()

file(WRITE "${OUTPUT}" "${out}")

if(NOT DEFINED COPYRIGHT_OUTPUT)
  return()
endif()

# Debian's machine-readable format: the project, the compiled-in JSON library (with the
# holders Debian's file names for its sources), the licence text, and the notices.
read_text("${LICENSE}" license)
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" expat "${license}")
string(REGEX REPLACE "\n+$" "" expat "${expat}")
string(REGEX REPLACE "\n\n" "\n.\n" expat "${expat}")
string(REGEX REPLACE "\n" "\n " expat " ${expat}")
set(json_holders "")
file(STRINGS "${JSON_COPYRIGHT}" json_lines)
set(in_include OFF)
foreach(line IN LISTS json_lines)
  if(line MATCHES "^Files: (\\*|include/)")
    set(in_include ON)
  elseif(line MATCHES "^Files: ")
    set(in_include OFF)
  elseif(in_include AND line MATCHES "^Copyright: (.*)$")
    string(APPEND json_holders "\n ${CMAKE_MATCH_1}")
  endif()
endforeach()
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: qingshu
Upstream-Contact: 青枢号匣 contributors
Comment: The third-party notices follow the licence paragraph: the programs link Qt 6
 from Debian's packages and include nlohmann/json; the icon is the project's own.

Files: *
Copyright: 2026 青枢号匣 contributors
License: Expat

Files: nlohmann/*
Copyright:${json_holders}
License: Expat
Comment: nlohmann/json, header-only, compiled into both programs.

License: Expat
${expat}
")
string(REGEX REPLACE "\n+$" "" notices "${out}")
string(REGEX REPLACE "\n\n" "\n.\n" notices "${notices}")
string(REGEX REPLACE "\n" "\n " notices " ${notices}")
string(REGEX REPLACE "\n [ \t]+\n" "\n .\n" notices "${notices}")
file(WRITE "${COPYRIGHT_OUTPUT}" "${copyright}\nFiles: THIRD-PARTY-NOTICES.txt\nCopyright: 2026 青枢号匣 contributors\nLicense: Expat\nComment:\n${notices}\n")

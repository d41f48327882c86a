# The engine tool's commands, as its usage text lists them from its command table, are the
# commands its manual page and the README describe: a command added to one is added to all.
# Expects -DTOOL=<qingshu-engine> -DSOURCE=<repository>.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qingshu-engine --help exited ${rc}")
endif()

# Each list is made of the names in the order the text gives them.
function(names_of text regex out)
  string(REGEX MATCHALL "${regex}" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${regex}" "\\1" name "${line}")
    string(REPLACE "\\-" "-" name "${name}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

names_of("${usage}" "\n  ([a-z-]+)[^\n]*" tool)
list(REMOVE_ITEM tool "--help")

file(READ ${SOURCE}/docs/man/qingshu-engine.1 man)
string(REGEX REPLACE ".*\n\\.SH COMMANDS\n(.*)\n\\.SH EXIT STATUS.*" "\\1" man "${man}")
names_of("${man}" "\\.TP\n\\.BR? ([a-z\\\\-]+)[^\n]*" man_names)
list(REMOVE_ITEM man_names "--help")

file(READ ${SOURCE}/README.md readme)
string(REGEX REPLACE ".*\n## The engine tool\n(.*)" "\\1" readme "${readme}")
string(REGEX REPLACE "\n## .*" "" readme "${readme}")
string(REGEX MATCHALL "\n\\| (\\(none\\), )?`[a-z-]+" readme_rows "${readme}")
set(readme_names)
foreach(row IN LISTS readme_rows)
  string(REGEX REPLACE ".*`" "" name "${row}")
  list(APPEND readme_names "${name}")
endforeach()
list(REMOVE_ITEM readme_names "--help")

if(NOT man_names STREQUAL tool)
  message(SEND_ERROR "the manual page names ${man_names}; the tool has ${tool}")
endif()
if(NOT readme_names STREQUAL tool)
  message(SEND_ERROR "the README names ${readme_names}; the tool has ${tool}")
endif()
message(STATUS "commands: ${tool}")

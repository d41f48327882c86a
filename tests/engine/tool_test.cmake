# Runs the engine tool's self check.
execute_process(COMMAND ${TOOL} self-check OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "self_check ok direct 1000 groups 220\n")
  message(FATAL_ERROR "self-check failed: rc=${rc} out=${out}")
endif()

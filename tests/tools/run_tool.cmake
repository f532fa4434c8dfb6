# Runs TOOL with ARGS (one string, split like a shell would), through EMULATOR
# when that is set (a cross build's programs run under Wine).
# EXPECT_RC: the exit code it must give (default 0); with 2 the usage text must
# be on stderr. OUTPUT and EXPECTED: a file it writes that must equal another.
cmake_minimum_required(VERSION 3.25)
separate_arguments(args UNIX_COMMAND "${ARGS}")
if(NOT DEFINED EXPECT_RC)
  set(EXPECT_RC 0)
endif()
execute_process(COMMAND ${EMULATOR} "${TOOL}" ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
string(REPLACE "\r" "" err "${err}")
if(NOT rc STREQUAL "${EXPECT_RC}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}\n${err}")
endif()
if(EXPECT_RC EQUAL 2 AND NOT err MATCHES "usage: ")
  message(FATAL_ERROR "no usage text on stderr:\n${err}")
endif()
if(DEFINED EXPECTED)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}")
  endif()
endif()

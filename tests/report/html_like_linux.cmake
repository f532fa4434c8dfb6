# Writes the HTML page of FILE with the Windows report (WINDOWS_REPORT, through EMULATOR) and
# the Linux one (LINUX_REPORT) and checks that the two pages are the same bytes once each
# chart's PNG is left out (each system draws the texts in its own font), and that both hold
# the same number of charts.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${OUT_DIR}")
foreach(side linux windows)
  set(page "${OUT_DIR}/${side}.html")
  file(REMOVE "${page}")
  if(side STREQUAL "linux")
    set(command "${LINUX_REPORT}")
  else()
    set(command ${EMULATOR} "${WINDOWS_REPORT}")
  endif()
  execute_process(COMMAND ${command} --html "${page}" "${FILE}" RESULT_VARIABLE rc_${side}
                  OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "the ${side} report wrote no page (exit code ${rc_${side}}):\n${err}")
  endif()
  file(READ "${page}" html_${side})
  string(REGEX MATCHALL "data:image/png;base64,[A-Za-z0-9+/=]+" charts_${side} "${html_${side}}")
  list(LENGTH charts_${side} count_${side})
  string(REGEX REPLACE "data:image/png;base64,[A-Za-z0-9+/=]+" "data:image/png;base64,CHART"
                       html_${side} "${html_${side}}")
endforeach()
if(NOT rc_linux STREQUAL rc_windows)
  message(FATAL_ERROR "exit code ${rc_windows} on Windows, ${rc_linux} on Linux")
endif()
if(count_linux EQUAL 0 OR NOT count_linux EQUAL count_windows)
  message(FATAL_ERROR "${count_windows} charts on Windows, ${count_linux} on Linux")
endif()
if(NOT html_linux STREQUAL html_windows)
  file(WRITE "${OUT_DIR}/linux.txt" "${html_linux}")
  file(WRITE "${OUT_DIR}/windows.txt" "${html_windows}")
  message(FATAL_ERROR "the pages differ beside their charts: compare ${OUT_DIR}/linux.txt "
                      "and ${OUT_DIR}/windows.txt")
endif()

# Draws the chart of FILE with the Windows report (WINDOWS_REPORT, through EMULATOR) and the
# Linux one (LINUX_REPORT), with ARGS (one string, split like a shell would), and checks that
# they show the same: the same exit code; the same chart position, cursor and readout,
# global labels and trips; two pictures of 600 x 400 whose pixels from x = 295 to 599
# (the lines of the speed area over the background) have the same RGB on every row.
# The texts left of the speed area are not compared: each system has its own font.
# MAGICK: ImageMagick's convert, which reads both PNG files.
cmake_minimum_required(VERSION 3.25)
separate_arguments(args UNIX_COMMAND "${ARGS}")
file(MAKE_DIRECTORY "${OUT_DIR}")

foreach(side linux windows)
  set(png "${OUT_DIR}/${side}.png")
  file(REMOVE "${png}")
  if(side STREQUAL "linux")
    set(command "${LINUX_REPORT}")
  else()
    set(command ${EMULATOR} "${WINDOWS_REPORT}")
  endif()
  execute_process(COMMAND ${command} --json --chart "${png}" ${args} "${FILE}"
                  RESULT_VARIABLE rc_${side} OUTPUT_VARIABLE json_${side} ERROR_VARIABLE err)
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "the ${side} report wrote no chart (exit code ${rc_${side}}):\n${err}")
  endif()
endforeach()
if(NOT rc_linux STREQUAL rc_windows)
  message(FATAL_ERROR "exit code ${rc_windows} on Windows, ${rc_linux} on Linux")
endif()

foreach(key "chart;scroll" "chart;cursor" "chart;readout" "global" "trips")
  string(JSON linux ERROR_VARIABLE json_error GET "${json_linux}" ${key})
  string(JSON windows ERROR_VARIABLE json_error GET "${json_windows}" ${key})
  if(json_error)
    message(FATAL_ERROR "${key}: ${json_error}\n${json_windows}")
  endif()
  if(NOT linux STREQUAL windows)
    message(FATAL_ERROR "${key} differs:\nWindows: ${windows}\nLinux:   ${linux}")
  endif()
endforeach()

foreach(side linux windows)
  execute_process(COMMAND "${MAGICK}" "${OUT_DIR}/${side}.png" -format "%w x %h" info:
                  OUTPUT_VARIABLE size_${side} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT size_${side} STREQUAL "600 x 400")
    message(FATAL_ERROR "the ${side} chart is ${size_${side}}, not 600 x 400")
  endif()
  execute_process(COMMAND "${MAGICK}" "${OUT_DIR}/${side}.png" -crop 305x400+295+0 +repage
                          -depth 8 "rgb:${OUT_DIR}/${side}.rgb" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read the ${side} chart")
  endif()
  file(SHA256 "${OUT_DIR}/${side}.rgb" hash_${side})
endforeach()
if(NOT hash_linux STREQUAL hash_windows)
  # Where they differ, for the message: the first differing pixel of the speed area.
  file(READ "${OUT_DIR}/linux.rgb" linux HEX)
  file(READ "${OUT_DIR}/windows.rgb" windows HEX)
  string(LENGTH "${linux}" length)
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${linux}" ${i} 6 a)
    string(SUBSTRING "${windows}" ${i} 6 b)
    if(NOT a STREQUAL b)
      math(EXPR pixel "${i} / 6")
      math(EXPR x "295 + ${pixel} % 305")
      math(EXPR y "${pixel} / 305")
      message(FATAL_ERROR "the speed areas differ, first at (${x}, ${y}): "
                          "Windows #${b}, Linux #${a}")
    endif()
    math(EXPR i "${i} + 6")
  endwhile()
endif()

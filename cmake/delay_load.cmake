# Delay-loaded system DLLs for the Windows programs: a DLL named here is loaded
# at its first call instead of at start, which under Wine saves its loading and
# that of the DLLs it brings along at every start. The system's import library
# is replaced, for `target` only, by a delay-load one that dlltool makes from
# its exports; the code calls the functions as before.
function(vantora_delay_load target library)
  set(dir ${CMAKE_BINARY_DIR}/delay_load)
  set(delay_lib ${dir}/lib${library}.a)
  if(NOT TARGET vantora_delay_load_${library})
    find_library(VANTORA_IMPORT_${library} ${library} REQUIRED)
    execute_process(COMMAND ${CMAKE_NM} ${VANTORA_IMPORT_${library}}
                    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    # Every function the import library has: the "T" symbols of its stubs.
    string(REGEX MATCHALL "[^\n]* T [A-Za-z_][A-Za-z0-9_@]*" lines "${symbols}")
    set(exports "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ".* T " "" name "${line}")
      list(APPEND exports ${name})
    endforeach()
    list(REMOVE_DUPLICATES exports)
    list(JOIN exports "\n" exports)
    file(WRITE ${dir}/${library}.def "LIBRARY ${library}.dll\nEXPORTS\n${exports}\n")
    add_custom_command(OUTPUT ${delay_lib}
      COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${library}.def --dllname ${library}.dll
              --output-delaylib ${delay_lib}
      DEPENDS ${dir}/${library}.def
      COMMENT "Making the delay-load library of ${library}.dll"
      VERBATIM
    )
    add_custom_target(vantora_delay_load_${library} DEPENDS ${delay_lib})
  endif()
  add_dependencies(${target} vantora_delay_load_${library})
  # Searched before the system's folders, so that -l${library} finds it.
  target_link_directories(${target} BEFORE PRIVATE ${dir})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${delay_lib})
endfunction()

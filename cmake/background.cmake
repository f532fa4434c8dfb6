# The chart background that the programs look for beside their executable:
# res/bitmap1.bmp, the same picture that is built in as "Bitmap1".
set(VANTORA_BACKGROUND ${PROJECT_SOURCE_DIR}/res/bitmap1.bmp)

# Puts "hatter.bmp" beside `target` after each build of it.
function(vantora_background_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VANTORA_BACKGROUND}
            $<TARGET_FILE_DIR:${target}>/hatter.bmp
    VERBATIM
  )
endfunction()

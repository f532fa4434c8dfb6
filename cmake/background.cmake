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

# Bitmap1 as the Windows resource holds it: the same pixels run-length coded at
# 8 bits a pixel (about 10 KB in place of 120 KB), made by ImageMagick from
# res/bitmap1.bmp. `imagemagick` is its `convert`.
function(vantora_run_length_background imagemagick out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${imagemagick} ${VANTORA_BACKGROUND} -type Palette -compress RLE BMP3:${out}
    DEPENDS ${VANTORA_BACKGROUND}
    COMMENT "Run-length coding the chart background"
    VERBATIM
  )
endfunction()

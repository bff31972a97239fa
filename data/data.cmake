# data.cmake - the game's data files, made from the sources under data/ by
# zeptool, so every file the game reads was written by the same code that
# the tests check.  Everything lands beside the zep executable, in
# ${CMAKE_BINARY_DIR}, as part of the default build.  A missing source is
# skipped with a message (the game then stops at start-up with "file not
# found" naming the file).
#
# zep.gsk / zep.gso, the sprite archive "zep":
#   Source: data/art/N.png, one indexed PNG per shape, N its decimal
#   @-number (0.png, 11.png, 120.png); index 0 transparent.
#   Index zep.gsk: one line "zep@N:OFFSET" per shape, in increasing N, each
#   ended by a line feed.  The art-list loader reads N from the text after
#   the "@" and OFFSET after the colon; numbers without a file stay empty
#   slots (drawn as shape 0).
#   Data zep.gso: header length 8 (16-bit), then the header: version 100,
#   three zero bytes, packing scheme 0 (uncompressed), a zero byte, the
#   hot-spot flag 1, a zero byte.  Then the records from offset 10 in index
#   order: hot spot x, y (the canvas centre W/2, H/2), W, H (16-bit,
#   little-endian), W*H pixels row by row, and the 16-bit byte sum of the
#   pixels.  The loader moves the hot spot to the centre again and trims
#   the transparent border, so a sprite is positioned by where it sits in
#   its canvas (10 and 11, the pointers, get the top-left corner).
#
# w1.lcr / zepttl.lcr, the playfield and title pictures:
#   Source: data/w1.png and data/zepttl.png, 320x200 indexed PNGs.  LCR:
#   "LCR", W, H, the palette as 6-bit VGA values (each 8-bit PNG value
#   shifted right by two), then a table of 201 row offsets and every row as
#   its own LZSS stream.
#
# readme.zep, the help text: data/readme.zep, copied as it is.

set(ZEP_DATA_SRC ${CMAKE_SOURCE_DIR}/data)
set(ZEP_DATA_OUT)

file(GLOB ZEP_ART_PNG CONFIGURE_DEPENDS ${ZEP_DATA_SRC}/art/*.png)
if(ZEP_ART_PNG)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/zep.gsk ${CMAKE_BINARY_DIR}/zep.gso
    COMMAND $<TARGET_FILE:zeptool> gsk build ${CMAKE_BINARY_DIR}/zep ${ZEP_DATA_SRC}/art
    DEPENDS zeptool ${ZEP_ART_PNG}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Sprite archive zep.gsk, zep.gso from data/art"
    VERBATIM)
  list(APPEND ZEP_DATA_OUT ${CMAKE_BINARY_DIR}/zep.gsk ${CMAKE_BINARY_DIR}/zep.gso)
else()
  message(STATUS "data: no data/art/*.png yet, zep.gsk and zep.gso are not built")
endif()

foreach(pic w1 zepttl)
  if(EXISTS ${ZEP_DATA_SRC}/${pic}.png)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${pic}.lcr
      COMMAND $<TARGET_FILE:zeptool> lcr encode ${ZEP_DATA_SRC}/${pic}.png ${CMAKE_BINARY_DIR}/${pic}.lcr
      DEPENDS zeptool ${ZEP_DATA_SRC}/${pic}.png
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      COMMENT "Picture ${pic}.lcr from data/${pic}.png"
      VERBATIM)
    list(APPEND ZEP_DATA_OUT ${CMAKE_BINARY_DIR}/${pic}.lcr)
  else()
    message(STATUS "data: no data/${pic}.png yet, ${pic}.lcr is not built")
  endif()
endforeach()

if(EXISTS ${ZEP_DATA_SRC}/readme.zep)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/readme.zep
    COMMAND ${CMAKE_COMMAND} -E copy ${ZEP_DATA_SRC}/readme.zep ${CMAKE_BINARY_DIR}/readme.zep
    DEPENDS ${ZEP_DATA_SRC}/readme.zep
    COMMENT "Help text readme.zep"
    VERBATIM)
  list(APPEND ZEP_DATA_OUT ${CMAKE_BINARY_DIR}/readme.zep)
else()
  message(STATUS "data: no data/readme.zep yet, the help text is not copied")
endif()

add_custom_target(zep_data ALL DEPENDS ${ZEP_DATA_OUT})
# Their list, one path a line, for the browser build that packs them.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/zep_data.list CONTENT "$<JOIN:${ZEP_DATA_OUT},\n>\n")

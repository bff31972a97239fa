# package.cmake - build-win/ as a Windows player gets it: zep.exe and
# zeptool.exe, the data files the native build made (ZEP_WIN_DATA, whose
# zep_data.list names them: zeptool.exe cannot run here to make them), the
# licences of SDL2, libpng and zlib beside the game's, a README, and all of
# it in zep-windows.zip.
set(ZEP_WIN_DATA "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the native build that made the data files")
set(ZEP_WIN_OUT "${CMAKE_SOURCE_DIR}/build-win" CACHE PATH "where the Windows game is put together")
set(ZEP_WIN_LICENCES "${ZEP_WIN_PREFIX}/../licences")
if(NOT EXISTS ${ZEP_WIN_DATA}/zep_data.list)
  message(FATAL_ERROR "no data files in ${ZEP_WIN_DATA}: build the game natively first (make build)")
endif()
file(STRINGS ${ZEP_WIN_DATA}/zep_data.list ZEP_WIN_DATA_FILES)
file(GLOB ZEP_WIN_LICENCE_FILES ${ZEP_WIN_LICENCES}/*.txt)

set_target_properties(zep zeptool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEP_WIN_OUT})
# The game opens no console window of its own when started from Explorer.
target_link_options(zep PRIVATE -mwindows)

set(ZEP_WIN_ZIP ${ZEP_WIN_OUT}/zep-windows.zip)
add_custom_command(OUTPUT ${ZEP_WIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ZEP_WIN_OUT} -DZIP=${ZEP_WIN_ZIP} "-DDATA=${ZEP_WIN_DATA_FILES}"
          "-DLICENCES=${ZEP_WIN_LICENCE_FILES}" -DSOURCE=${CMAKE_SOURCE_DIR}
          -DZEP=$<TARGET_FILE:zep> -DZEPTOOL=$<TARGET_FILE:zeptool> -P ${ZEP_WIN_DIR}/zip.cmake
  DEPENDS zep zeptool ${ZEP_WIN_DATA_FILES} ${ZEP_WIN_LICENCE_FILES} ${ZEP_WIN_DIR}/zip.cmake
          ${CMAKE_SOURCE_DIR}/README.md
  COMMENT "build-win/zep-windows.zip"
  VERBATIM)
add_custom_target(zep_zip ALL DEPENDS ${ZEP_WIN_ZIP})

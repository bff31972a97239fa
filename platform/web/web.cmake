# web.cmake - the game for the browser: the same code on a third host of
# the virtual PC (platform/host_web.cpp), compiled to WebAssembly by
# Debian's emscripten (emcmake cmake; `make web` does it all).
#
# The data files are made by zeptool in a native build (ZEP_WEB_DATA, whose
# zep_data.list names them) and packed into the page's file system under
# /zep, where the game looks beside its program.  The page lands in
# ZEP_WEB_SITE: index.html, zep.js, zep.wasm and zep.data, for any static
# web server.
set(ZEP_WEB_DATA "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the native build that made the data files")
set(ZEP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page is put together")

if(NOT EXISTS ${ZEP_WEB_DATA}/zep_data.list)
  message(FATAL_ERROR "no data files in ${ZEP_WEB_DATA}: build the game natively first (make build)")
endif()
file(STRINGS ${ZEP_WEB_DATA}/zep_data.list ZEP_WEB_FILES)
set(ZEP_WEB_PRELOAD)
foreach(f ${ZEP_WEB_FILES})
  get_filename_component(n ${f} NAME)
  list(APPEND ZEP_WEB_PRELOAD "SHELL:--preload-file ${f}@/zep/${n}")
endforeach()

add_compile_options(-Wall -Wextra -Wshadow -Wformat=2 -Wno-unused-parameter -fno-exceptions)

add_executable(zep ${CMAKE_SOURCE_DIR}/game/main.cpp ${ZEP_CORE_SRC} ${ZEP_WEB_SRC})
target_include_directories(zep PRIVATE ${CMAKE_SOURCE_DIR})
set(ZEP_WEB_PAGE_JS ${CMAKE_SOURCE_DIR}/platform/web/page.js)
# The game's blocking waits become returns to the browser (ASYNCIFY, through
# web_sleep); the home is an IndexedDB file system; the page's script
# (page.js) goes in front of the generated loader.
target_link_options(zep PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[web_sleep] -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=[_main,_web_key,_web_mouse,_web_button,_web_close,_web_audio_start,_web_audio_fill,_web_buffer]
  -sEXPORTED_RUNTIME_METHODS=[FS]
  --pre-js ${ZEP_WEB_PAGE_JS}
  ${ZEP_WEB_PRELOAD})
set_target_properties(zep PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEP_WEB_SITE} SUFFIX ".js"
                                     LINK_DEPENDS "${ZEP_WEB_PAGE_JS};${ZEP_WEB_FILES}")
add_custom_command(TARGET zep POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/index.html ${ZEP_WEB_SITE}/index.html
  VERBATIM)

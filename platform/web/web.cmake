# web.cmake - the game for the browser: the same code on a third host of
# the virtual PC (platform/host_web.cpp), compiled to WebAssembly by
# Debian's emscripten (emcmake cmake; `make web` does it all).
#
# The data files are made by zeptool in a native build (ZEP_WEB_DATA, whose
# zep_data.list names them) and packed into the page's file system under
# /zep, where the game looks beside its program.  The page lands in
# ZEP_WEB_SITE, for any static web server: index.html, zep.js, zep.wasm and
# zep.data; the app's manifest.json with icons of Zep made by the native
# build's zeptool (icon-192.png, icon-512.png); and sw.js, the service
# worker that keeps this build for offline play (platform/web/site.cmake
# writes it with the hash of every file).
set(ZEP_WEB_DATA "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the native build that made the data files")
set(ZEP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page is put together")

if(NOT EXISTS ${ZEP_WEB_DATA}/zep_data.list OR NOT EXISTS ${ZEP_WEB_DATA}/zeptool)
  message(FATAL_ERROR "no data files or zeptool in ${ZEP_WEB_DATA}: build the game natively first (make build)")
endif()
file(STRINGS ${ZEP_WEB_DATA}/zep_data.list ZEP_WEB_FILES)
set(ZEP_WEB_PRELOAD)
foreach(f ${ZEP_WEB_FILES})
  get_filename_component(n ${f} NAME)
  list(APPEND ZEP_WEB_PRELOAD "SHELL:--preload-file ${f}@/zep/${n}")
endforeach()

# The page's program: main() and its host over the layers' libraries, the
# same ones the native build makes (CMakeLists.txt's zep_layer), so an
# include that goes up fails here as well.
add_executable(zep ${CMAKE_SOURCE_DIR}/game/main.cpp ${ZEP_WEB_SRC})
target_include_directories(zep PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zep PRIVATE zep_game)
set(ZEP_WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web)
set(ZEP_WEB_PAGE_JS ${ZEP_WEB_PAGE}/page.js)
# What the page's script calls (host_web.cpp's extern "C" functions).
set(ZEP_WEB_EXPORTS _main _web_key _web_control _web_text _web_mouse _web_button _web_close _web_audio_start
                    _web_audio_fill _web_buffer _web_pad_plug _web_pad_button _web_pad_axis _web_visible)
string(JOIN "," ZEP_WEB_EXPORTS ${ZEP_WEB_EXPORTS})
# The game's blocking waits become returns to the browser (ASYNCIFY, through
# web_sleep); the home is an IndexedDB file system; the page's script
# (page.js) goes in front of the generated loader.
target_link_options(zep PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[web_sleep] -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=[${ZEP_WEB_EXPORTS}]
  -sEXPORTED_RUNTIME_METHODS=[FS]
  --pre-js ${ZEP_WEB_PAGE_JS}
  ${ZEP_WEB_PRELOAD})
set_target_properties(zep PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEP_WEB_SITE} SUFFIX ".js"
                                     LINK_DEPENDS "${ZEP_WEB_PAGE_JS};${ZEP_WEB_FILES}")

# The app's icons: Zep's sprite enlarged, as the desktop's icons are.
set(ZEP_WEB_ICONS)
foreach(size 192 512)
  set(icon ${ZEP_WEB_SITE}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEP_WEB_SITE}
    COMMAND ${ZEP_WEB_DATA}/zeptool icon ${CMAKE_SOURCE_DIR}/data/art/120.png ${size} ${icon}
    DEPENDS ${ZEP_WEB_DATA}/zeptool ${CMAKE_SOURCE_DIR}/data/art/120.png
    COMMENT "Web app icon ${size}x${size} from data/art/120.png"
    VERBATIM)
  list(APPEND ZEP_WEB_ICONS ${icon})
endforeach()

# The page and its service worker, after every file it names.
add_custom_command(OUTPUT ${ZEP_WEB_SITE}/sw.js ${ZEP_WEB_SITE}/index.html ${ZEP_WEB_SITE}/manifest.json
  COMMAND ${CMAKE_COMMAND} -DZEP_WEB_PAGE=${ZEP_WEB_PAGE} -DZEP_WEB_SITE=${ZEP_WEB_SITE} -P ${ZEP_WEB_PAGE}/site.cmake
  DEPENDS zep ${ZEP_WEB_ICONS} ${ZEP_WEB_PAGE}/site.cmake ${ZEP_WEB_PAGE}/sw.js ${ZEP_WEB_PAGE}/index.html
          ${ZEP_WEB_PAGE}/manifest.json
  COMMENT "The page's service worker for this build"
  VERBATIM)
add_custom_target(zep_site ALL DEPENDS ${ZEP_WEB_SITE}/sw.js)

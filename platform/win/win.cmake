# win.cmake - the game for Windows: the same code with the few files that
# are Windows' own (this folder), cross-compiled by Debian's mingw-w64
# (platform/win/toolchain.cmake) against SDL2, libpng and zlib built from
# Debian's sources by platform/win/deps.sh into ZEP_WIN_PREFIX.  Static
# throughout: zep.exe and zeptool.exe need no DLL beside them.  `make
# windows` does it all; package.cmake puts build-win/ together.
set(ZEP_WIN_DIR ${CMAKE_SOURCE_DIR}/platform/win)
set(ZEP_OS_SRC ${ZEP_WIN_DIR}/command.cpp ${ZEP_WIN_DIR}/serial_line.cpp)
list(REMOVE_ITEM ZEP_WIN_SRC ${CMAKE_SOURCE_DIR}/platform/sdl_desktop.cpp)
list(APPEND ZEP_POSIX_SRC ${CMAKE_SOURCE_DIR}/platform/sdl_desktop.cpp)
list(APPEND ZEP_WIN_SRC ${ZEP_WIN_DIR}/sdl_desktop.cpp)
set(ZEP_TESTS OFF CACHE BOOL "" FORCE)
set(ZEP_BENCH OFF CACHE BOOL "" FORCE)

find_package(SDL2 CONFIG REQUIRED)
set(ZEP_SDL_LIBS SDL2::SDL2-static)

# What Windows' C library names differently (posix.h) goes in front of
# every file.  Stripped, as an install is on Linux.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include$<SEMICOLON>${ZEP_WIN_DIR}/posix.h>)
# GCC 12 at -O3 takes a std::string assigned a literal for an overlapping
# copy (its bug 105329).
add_compile_options(-Wno-restrict)
add_link_options(-static -s)

# toolchain.cmake - Debian's mingw-w64 cross compilers for 64-bit Windows,
# in their POSIX threads variant (std::thread).  ZEP_WIN_PREFIX, where
# platform/win/deps.sh installed SDL2, libpng and zlib, is searched before
# the compilers' own root; nothing of the build machine is.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEP_WIN_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEP_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEP_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEP_WIN_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH ${ZEP_WIN_PREFIX} /usr/${ZEP_WIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEP_WIN_PREFIX)

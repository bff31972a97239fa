# hall.cmake - zephall, the world hall of fame's server (hall/), and
# zeptool's submit, when Debian's cpp-httplib, SQLite and libpqxx are
# there (make deps installs them).  Neither links SDL.
pkg_check_modules(ZEP_HTTPLIB IMPORTED_TARGET cpp-httplib)
pkg_check_modules(ZEP_SQLITE IMPORTED_TARGET sqlite3)
pkg_check_modules(ZEP_PQXX IMPORTED_TARGET libpqxx)
if(NOT (ZEP_HTTPLIB_FOUND AND ZEP_SQLITE_FOUND AND ZEP_PQXX_FOUND))
  message(STATUS "zephall: not built (needs libcpp-httplib-dev, libsqlite3-dev and libpqxx-dev)")
  return()
endif()
set(ZEP_HALL ON)
file(GLOB ZEPHALL_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hall/*.cpp)
add_executable(zephall ${ZEPHALL_SRC})
target_link_libraries(zephall PRIVATE zepcore PkgConfig::ZEP_HTTPLIB PkgConfig::ZEP_SQLITE PkgConfig::ZEP_PQXX)
target_link_libraries(zeptool PRIVATE PkgConfig::ZEP_HTTPLIB)
target_compile_definitions(zeptool PRIVATE ZEP_SUBMIT=1)

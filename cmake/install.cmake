# install.cmake - installing the game (make install, make uninstall) and
# its Debian package (make package, through cpack).
#
# Under the prefix (/usr/local for make install, /usr in the package):
#   bin/zep, bin/zeptool  games/ under /usr, where Debian keeps its games
#   share/zep/            the data files; the game looks there last, as
#                         ../share/zep from its own directory
#   share/applications/zep.desktop, share/metainfo/io.github.zep.Zep.metainfo.xml
#   share/icons/hicolor/NxN/apps/zep.png
#   share/man/man6/zep.6.gz, share/man/man1/zeptool.1.gz
#   share/doc/zep/copyright, share/doc/zep/changelog.gz
#   share/zep/installed-dirs   the directories this install made (the
#                         prefix and those above it too), for make uninstall
#                         (not in the package: dpkg keeps its own)
# The icons are Zep itself (sprite 120, sitting, facing up) enlarged by
# zeptool with nearest-neighbour sampling; the manual pages and the
# changelog are compressed as Debian wants them (gzip -9n, no name or time
# in the header, so the same sources give the same bytes).  Both are made
# in the build directory.

set(ZEP_ICON_SPRITE ${CMAKE_SOURCE_DIR}/data/art/120.png)
set(ZEP_ICON_SIZES 16 32 48 64 128 256)
set(ZEP_HOMEPAGE "https://github.com/zep/zep")
set(ZEP_MAINTAINER "Zep developers <zep@users.noreply.github.com>")
set(ZEP_DIRS_RECORD share/zep/installed-dirs)

# The changelog's newest entry is this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/data/changelog ZEP_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT ZEP_CHANGELOG_TOP MATCHES "^zep \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog begins with '${ZEP_CHANGELOG_TOP}', not version ${PROJECT_VERSION}")
endif()

# Everything an install puts down, relative to the prefix: each file with
# where it comes from.
set(ZEP_INSTALL_FILES
    share/applications/zep.desktop ${CMAKE_SOURCE_DIR}/data/zep.desktop
    share/metainfo/io.github.zep.Zep.metainfo.xml ${CMAKE_SOURCE_DIR}/data/io.github.zep.Zep.metainfo.xml
    share/doc/zep/copyright ${CMAKE_SOURCE_DIR}/data/copyright)
foreach(f ${ZEP_DATA_OUT})
  get_filename_component(n ${f} NAME)
  list(APPEND ZEP_INSTALL_FILES share/zep/${n} ${f})
endforeach()

find_program(ZEP_GZIP gzip REQUIRED)
set(ZEP_GZIPPED)
foreach(doc data/zep.6:share/man/man6 data/zeptool.1:share/man/man1 data/changelog:share/doc/zep)
  string(REPLACE ":" ";" doc ${doc})
  list(GET doc 0 src)
  list(GET doc 1 dir)
  get_filename_component(n ${src} NAME)
  set(out ${CMAKE_BINARY_DIR}/doc/${n}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${ZEP_GZIP} ${CMAKE_SOURCE_DIR}/${src} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${src}
    COMMENT "Compressing ${src}"
    VERBATIM)
  list(APPEND ZEP_GZIPPED ${out})
  list(APPEND ZEP_INSTALL_FILES ${dir}/${n}.gz ${out})
endforeach()
add_custom_target(zep_docs ALL DEPENDS ${ZEP_GZIPPED})

if(EXISTS ${ZEP_ICON_SPRITE})
  set(ZEP_ICONS)
  foreach(size ${ZEP_ICON_SIZES})
    set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
    add_custom_command(
      OUTPUT ${dir}/zep.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:zeptool> icon ${ZEP_ICON_SPRITE} ${size} ${dir}/zep.png
      DEPENDS zeptool ${ZEP_ICON_SPRITE}
      COMMENT "Icon ${size}x${size} from data/art/120.png"
      VERBATIM)
    list(APPEND ZEP_ICONS ${dir}/zep.png)
    list(APPEND ZEP_INSTALL_FILES share/icons/hicolor/${size}x${size}/apps/zep.png ${dir}/zep.png)
  endforeach()
  add_custom_target(zep_icons ALL DEPENDS ${ZEP_ICONS})
else()
  message(STATUS "install: no data/art/120.png, no icons")
endif()

# What make uninstall takes away: the files, both places of the programs,
# and the record of directories.
set(ZEP_INSTALLED bin/zep bin/zeptool games/zep games/zeptool ${ZEP_DIRS_RECORD})
set(ZEP_DIRS)
set(i 0)
list(LENGTH ZEP_INSTALL_FILES n)
while(i LESS n)
  list(GET ZEP_INSTALL_FILES ${i} f)
  list(APPEND ZEP_INSTALLED ${f})
  math(EXPR i "${i} + 2")
endwhile()
# Every directory level those files are in.
foreach(f ${ZEP_INSTALLED})
  get_filename_component(d ${f} DIRECTORY)
  while(d)
    list(APPEND ZEP_DIRS ${d})
    get_filename_component(d ${d} DIRECTORY)
  endwhile()
endforeach()
# The prefix itself ("."), which an install to a new place makes too.
list(APPEND ZEP_DIRS .)
list(REMOVE_DUPLICATES ZEP_DIRS)

# First of all, which of those directories are not there yet, and which
# above the prefix ("..", "../..", ...: an install makes the whole path);
# the last step notes the ones the install made.  cpack's own staging
# install is left out.
install(CODE "
  set(zep_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(zep_missing)
  foreach(d ${ZEP_DIRS})
    if(NOT IS_DIRECTORY \"\${zep_root}/\${d}\")
      list(APPEND zep_missing \${d})
    endif()
  endforeach()
  get_filename_component(d \"\${zep_root}\" DIRECTORY)
  set(up ..)
  while(NOT IS_DIRECTORY \"\${d}\")
    list(APPEND zep_missing \${up})
    get_filename_component(d \"\${d}\" DIRECTORY)
    set(up \${up}/..)
  endwhile()
")

# The game and the tool, stripped when the install strips (cmake --install
# --strip, cpack).
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zep_bin games)
  else()
    set(zep_bin bin)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${zep_bin}\" TYPE EXECUTABLE
       FILES \"$<TARGET_FILE:zep>\" \"$<TARGET_FILE:zeptool>\")
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(p zep zeptool)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${zep_bin}/\${p}\")
    endforeach()
  endif()
")

set(i 0)
while(i LESS n)
  list(GET ZEP_INSTALL_FILES ${i} f)
  math(EXPR i "${i} + 1")
  list(GET ZEP_INSTALL_FILES ${i} src)
  math(EXPR i "${i} + 1")
  get_filename_component(dir ${f} DIRECTORY)
  get_filename_component(name ${f} NAME)
  install(FILES ${src} DESTINATION ${dir} RENAME ${name})
endwhile()

install(CODE "
  if(NOT \"\$ENV{DESTDIR}\" MATCHES \"/_CPack_Packages/\")
    set(zep_made)
    if(EXISTS \"\${zep_root}/${ZEP_DIRS_RECORD}\")
      file(STRINGS \"\${zep_root}/${ZEP_DIRS_RECORD}\" zep_made)
    endif()
    foreach(d \${zep_missing})
      if(IS_DIRECTORY \"\${zep_root}/\${d}\")
        list(APPEND zep_made \${d})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES zep_made)
    list(JOIN zep_made \"\\n\" zep_made)
    file(WRITE \"\${zep_root}/${ZEP_DIRS_RECORD}\" \"\${zep_made}\\n\")
  endif()
")

configure_file(${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake.in ${CMAKE_BINARY_DIR}/zep_uninstall.cmake @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA arcade game of the DOS era: hop across the road and the river")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zep, a small hopper, crosses four lanes of road traffic, a median with a
walker and four river rows of drifting logs into the goal slots at the top,
wave after wave.
.
With zeptool, the tool for the game's pictures, sprites, score and settings
files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZEP_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

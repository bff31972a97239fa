# install.cmake - installing the game (make install, make uninstall) and
# its Debian package (make package, through cpack).
#
# Under the prefix (/usr/local for make install, /usr in the package):
#   bin/zep, bin/zeptool
#   share/zep/            the data files; the game looks there last, as
#                         ../share/zep from its own directory
#   share/applications/zep.desktop, share/metainfo/io.github.zep.Zep.metainfo.xml
#   share/icons/hicolor/NxN/apps/zep.png
# The icons are Zep itself (sprite 120, sitting, facing up) enlarged by
# zeptool with nearest-neighbour sampling, made in the build directory.

set(ZEP_ICON_SPRITE ${CMAKE_SOURCE_DIR}/data/art/120.png)
set(ZEP_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS zep zeptool RUNTIME DESTINATION bin)
install(FILES ${ZEP_DATA_OUT} DESTINATION share/zep)
install(FILES ${CMAKE_SOURCE_DIR}/data/zep.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/io.github.zep.Zep.metainfo.xml DESTINATION share/metainfo)

# What an install puts down, relative to the prefix, for make uninstall.
set(ZEP_INSTALLED bin/zep bin/zeptool share/applications/zep.desktop
    share/metainfo/io.github.zep.Zep.metainfo.xml)
foreach(f ${ZEP_DATA_OUT})
  get_filename_component(n ${f} NAME)
  list(APPEND ZEP_INSTALLED share/zep/${n})
endforeach()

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
    install(FILES ${dir}/zep.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
    list(APPEND ZEP_INSTALLED share/icons/hicolor/${size}x${size}/apps/zep.png)
  endforeach()
  add_custom_target(zep_icons ALL DEPENDS ${ZEP_ICONS})
else()
  message(STATUS "install: no data/art/120.png, no icons")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake.in ${CMAKE_BINARY_DIR}/zep_uninstall.cmake @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA arcade game of the DOS era: hop across the road and the river")
set(CPACK_PACKAGE_DESCRIPTION
    "Zep, a small hopper, crosses four lanes of road traffic, a median with a walker and four river rows of drifting logs into the goal slots at the top, wave after wave. With zeptool, the tool for the game's pictures, sprites, score and settings files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zep developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

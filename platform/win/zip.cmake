# zip.cmake - run by package.cmake: the data files and the licences beside
# zep.exe in OUT, then OUT/zep-windows.zip, one folder zep/ with the
# programs, the data, the licences and the README, as a player unpacks it.
# Every file dated the same, so the same build gives the same .zip.
foreach(f ${DATA} ${LICENCES})
  file(COPY ${f} DESTINATION ${OUT})
endforeach()
configure_file(${SOURCE}/data/copyright ${OUT}/zep-copyright.txt COPYONLY)
configure_file(${SOURCE}/README.md ${OUT}/README.md COPYONLY)
set(stage ${OUT}/zip/zep)
file(REMOVE_RECURSE ${OUT}/zip)
file(MAKE_DIRECTORY ${stage})
set(names)
foreach(f ${ZEP} ${ZEPTOOL} ${DATA} ${LICENCES} ${OUT}/zep-copyright.txt ${OUT}/README.md)
  get_filename_component(n ${f} NAME)
  file(COPY ${f} DESTINATION ${stage})
  list(APPEND names zep/${n})
endforeach()
list(SORT names)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 ${names}
  WORKING_DIRECTORY ${OUT}/zip RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${OUT}/zip)
if(failed)
  message(FATAL_ERROR "cannot make ${ZIP}")
endif()

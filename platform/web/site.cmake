# site.cmake - puts the page's own files beside the program emscripten
# linked and writes its service worker for this build:
#   cmake -DZEP_WEB_PAGE=platform/web -DZEP_WEB_SITE=DIR -P platform/web/site.cmake
# DIR holds zep.js, zep.wasm, zep.data and the icons already; index.html
# and manifest.json come from ZEP_WEB_PAGE, and sw.js is that folder's
# sw.js with the SHA-256 of every file of the page and a version made from
# them, so that any change to the code or the data is a new version.
foreach(v ZEP_WEB_PAGE ZEP_WEB_SITE)
  if(NOT ${v})
    message(FATAL_ERROR "site.cmake needs -D${v}=...")
  endif()
endforeach()

foreach(f index.html manifest.json)
  configure_file(${ZEP_WEB_PAGE}/${f} ${ZEP_WEB_SITE}/${f} COPYONLY)
endforeach()

set(files index.html zep.js zep.wasm zep.data manifest.json icon-192.png icon-512.png)
set(list "")
foreach(f ${files})
  if(NOT EXISTS ${ZEP_WEB_SITE}/${f})
    message(FATAL_ERROR "the page has no ${f} in ${ZEP_WEB_SITE}")
  endif()
  file(SHA256 ${ZEP_WEB_SITE}/${f} hash)
  if(list)
    string(APPEND list ",\n  ")
  endif()
  string(APPEND list "\"${f}\": \"${hash}\"")
endforeach()
set(ZEP_WEB_FILES "{\n  ${list}\n}")
string(SHA256 ZEP_WEB_VERSION "${ZEP_WEB_FILES}")
string(SUBSTRING ${ZEP_WEB_VERSION} 0 16 ZEP_WEB_VERSION)
configure_file(${ZEP_WEB_PAGE}/sw.js ${ZEP_WEB_SITE}/sw.js @ONLY)

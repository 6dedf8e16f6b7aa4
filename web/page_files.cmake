# The page's files beside the linked program (velloran.js, velloran.wasm): the page, its script
# with the program's size, the manifest and its icons, the service worker with this build's
# version, files and their hashes, and each file that compresses also as .gz and .br for
# servers that send those (tools/serve_page.py does).
#   cmake -DSOURCE_DIR=web -DPAGE_DIR=build-web/web -DICONS_DIR=desktop/icons
#         [-DGZIP=gzip] [-DBROTLI=brotli] -P page_files.cmake
cmake_minimum_required(VERSION 3.20)

configure_file(${SOURCE_DIR}/index.html ${PAGE_DIR}/index.html COPYONLY)
configure_file(${SOURCE_DIR}/manifest.webmanifest ${PAGE_DIR}/manifest.webmanifest COPYONLY)
set(files index.html page.js velloran.js velloran.wasm manifest.webmanifest)
foreach(size 48 64 128 256)
  configure_file(${ICONS_DIR}/${size}x${size}/apps/velloran.png ${PAGE_DIR}/icons/velloran-${size}.png COPYONLY)
  list(APPEND files icons/velloran-${size}.png)
endforeach()
configure_file(${ICONS_DIR}/scalable/apps/velloran.svg ${PAGE_DIR}/icons/velloran.svg COPYONLY)
list(APPEND files icons/velloran.svg)

file(SIZE ${PAGE_DIR}/velloran.wasm WASM_BYTES)
configure_file(${SOURCE_DIR}/page.js.in ${PAGE_DIR}/page.js @ONLY)

# Each file's hash, for the service worker to keep only this build's files, and the version:
# what the files hold, so that any change makes the offline copy anew.
set(hashes "")
set(entries "")
foreach(f IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${f} hash)
  string(APPEND hashes "${hash} ${f}\n")
  list(APPEND entries "\n  '${f}': '${hash}'")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 PAGE_VERSION)
list(JOIN entries "," PAGE_FILES)
configure_file(${SOURCE_DIR}/service_worker.js.in ${PAGE_DIR}/service_worker.js @ONLY)

# Pictures are compressed already; the rest is written compressed beside, where that is smaller.
set(compressible ${files} service_worker.js)
list(FILTER compressible EXCLUDE REGEX "\\.png$")
foreach(f IN LISTS compressible)
  set(plain ${PAGE_DIR}/${f})
  file(SIZE ${plain} plain_size)
  foreach(kind gz br)
    set(packed ${plain}.${kind})
    if(kind STREQUAL gz)
      set(tool "${GZIP}")
      set(command ${GZIP} -9 -n -c ${plain})
    else()
      set(tool "${BROTLI}")
      set(command ${BROTLI} -q 11 -c ${plain})
    endif()
    if(NOT tool)
      file(REMOVE ${packed})
      continue()
    endif()
    if(EXISTS ${packed} AND NOT ${plain} IS_NEWER_THAN ${packed})
      continue()
    endif()
    execute_process(COMMAND ${command} OUTPUT_FILE ${packed} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${tool} could not compress ${plain}")
    endif()
    file(SIZE ${packed} packed_size)
    if(packed_size GREATER_EQUAL plain_size)
      file(REMOVE ${packed})
    endif()
  endforeach()
endforeach()

# The uninstall target's work (see Uninstall.cmake): the files that the last install from
# BUILD_DIR wrote (install_manifest.txt, under the DESTDIR that install had), then the folders it
# made (install_folders.cmake), each after the folders inside it, those alone that are empty by
# then: rmdir removes nothing else, so a folder that holds anything the install did not write
# stays. What is not there any more is passed over. Once all is done the two records go, so that
# the next uninstall finds nothing to do.
#   cmake -DBUILD_DIR=DIR -P UninstallScript.cmake
cmake_minimum_required(VERSION 3.25)

set(manifest "${BUILD_DIR}/install_manifest.txt")
set(record "${BUILD_DIR}/install_folders.cmake")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: no install from ${BUILD_DIR} is on record "
                      "(${manifest} is not there)")
endif()
# An install from before the folders were recorded: its files alone, under today's DESTDIR.
set(installed_destdir "$ENV{DESTDIR}")
set(installed_folders)
if(EXISTS "${record}")
  include("${record}")
endif()

file(STRINGS "${manifest}" files)
set(removed 0)
foreach(file IN LISTS files)
  set(file "${installed_destdir}${file}")
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    message(STATUS "Not there: ${file}")
    continue()
  endif()
  if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
    message(FATAL_ERROR "${file} was installed as a file and is a folder now; it is left alone")
  endif()
  message(STATUS "Removing: ${file}")
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(FATAL_ERROR "Cannot remove ${file}")
  endif()
  math(EXPR removed "${removed} + 1")
endforeach()

# A folder sorts before every folder inside it, whose path it begins.
list(SORT installed_folders)
list(REVERSE installed_folders)
set(removed_folders 0)
foreach(folder IN LISTS installed_folders)
  if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
    continue()
  endif()
  execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE kept OUTPUT_QUIET ERROR_QUIET)
  if(kept)
    message(STATUS "Keeping: ${folder} (not empty)")
  else()
    message(STATUS "Removing: ${folder}")
    math(EXPR removed_folders "${removed_folders} + 1")
  endif()
endforeach()

file(REMOVE "${manifest}" "${record}")
message(STATUS "Uninstalled: ${removed} files and ${removed_folders} folders removed")

# The first step of every install of this build (see Uninstall.cmake): which folders this install
# makes. Which folders it writes into is known only once it has run, so it runs first as a trial,
# the same install into a scratch DESTDIR in the build folder, every folder of which is one that
# the real install writes into. Of those, the install makes the ones that are not there yet; and
# those that the last install from this build made and that are still there stay its own, so
# that an install repeated over itself still knows them. The install's last step,
# velloran_write_install_folders(), writes them with the install's DESTDIR (which CMake leaves
# out of install_manifest.txt) to install_folders.cmake beside the manifest.
#
# Runs inside cmake_install.cmake: CMAKE_INSTALL_PREFIX, CMAKE_INSTALL_COMPONENT,
# CMAKE_INSTALL_CONFIG_NAME and DESTDIR are the install's; velloran_build_dir is the build.
# The policies are this project's, not the install script's defaults (the include keeps them
# to this file and its function).
cmake_policy(VERSION 3.25)

function(velloran_write_install_folders)
  if(VELLORAN_INSTALL_TRIAL)
    return()
  endif()
  list(REMOVE_DUPLICATES velloran_install_folders)
  list(SORT velloran_install_folders)
  string(CONCAT text
         "# The folders that the last install from this build made, and its DESTDIR: written by\n"
         "# the install, read by the uninstall target (cmake/Uninstall.cmake).\n"
         "set(installed_destdir [==[${velloran_destdir}]==])\n"
         "set(installed_folders\n")
  foreach(folder IN LISTS velloran_install_folders)
    string(APPEND text "  [==[${folder}]==]\n")
  endforeach()
  string(APPEND text ")\n")
  file(WRITE "${velloran_install_folders_file}" "${text}")
endfunction()

if(VELLORAN_INSTALL_TRIAL)
  return()
endif()

if(CMAKE_INSTALL_COMPONENT)
  set(velloran_manifest "${velloran_build_dir}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
  set(velloran_install_folders_file
      "${velloran_build_dir}/install_folders_${CMAKE_INSTALL_COMPONENT}.cmake")
else()
  set(velloran_manifest "${velloran_build_dir}/install_manifest.txt")
  set(velloran_install_folders_file "${velloran_build_dir}/install_folders.cmake")
endif()
set(velloran_destdir "$ENV{DESTDIR}")

# The trial writes its manifest where the install writes its own; the last install's is put back
# afterwards, and stays until this install has written its own at its very end.
unset(velloran_last_manifest)
if(EXISTS "${velloran_manifest}")
  file(READ "${velloran_manifest}" velloran_last_manifest)
endif()
string(RANDOM LENGTH 12 velloran_tag)
set(velloran_trial "${velloran_build_dir}/install-trial-${velloran_tag}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${velloran_trial}"
          ${CMAKE_COMMAND} -DVELLORAN_INSTALL_TRIAL=ON
          "-DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}"
          "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
          "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
          -P "${velloran_build_dir}/cmake_install.cmake"
  RESULT_VARIABLE velloran_trial_failed
  OUTPUT_QUIET
  ERROR_VARIABLE velloran_trial_errors)
if(DEFINED velloran_last_manifest)
  file(WRITE "${velloran_manifest}" "${velloran_last_manifest}")
else()
  file(REMOVE "${velloran_manifest}")
endif()
# The trial's folders, as paths under the prefix and beside it, without the trial's DESTDIR.
file(GLOB_RECURSE velloran_trial_entries LIST_DIRECTORIES true "${velloran_trial}/*")
string(LENGTH "${velloran_trial}" velloran_trial_length)
set(velloran_trial_folders)
foreach(velloran_entry IN LISTS velloran_trial_entries)
  if(IS_DIRECTORY "${velloran_entry}" AND NOT IS_SYMLINK "${velloran_entry}")
    string(SUBSTRING "${velloran_entry}" ${velloran_trial_length} -1 velloran_folder)
    list(APPEND velloran_trial_folders "${velloran_folder}")
  endif()
endforeach()
file(REMOVE_RECURSE "${velloran_trial}")
if(velloran_trial_failed)
  message(FATAL_ERROR "The install's trial run failed:\n${velloran_trial_errors}")
endif()

set(installed_destdir)
set(installed_folders)
if(EXISTS "${velloran_install_folders_file}")
  include("${velloran_install_folders_file}")
endif()

# Whether the install makes FOLDER: it is not there yet, or the last install made it.
function(velloran_install_makes folder result)
  set(makes FALSE)
  if(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
    set(makes TRUE)
  elseif(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND
         folder IN_LIST installed_folders)
    set(makes TRUE)
  endif()
  set(${result} ${makes} PARENT_SCOPE)
endfunction()

# DESTDIR itself and the folders above it that the install makes.
set(velloran_install_folders)
string(REGEX REPLACE "(.)/+$" "\\1" velloran_folder "${velloran_destdir}")
while(NOT velloran_folder STREQUAL "")
  velloran_install_makes("${velloran_folder}" velloran_makes)
  if(NOT velloran_makes)
    break()
  endif()
  list(APPEND velloran_install_folders "${velloran_folder}")
  cmake_path(GET velloran_folder PARENT_PATH velloran_parent)
  if(velloran_parent STREQUAL velloran_folder)
    break()
  endif()
  set(velloran_folder "${velloran_parent}")
endwhile()

# Each folder of the trial, where the install puts it.
foreach(velloran_folder IN LISTS velloran_trial_folders)
  set(velloran_folder "${velloran_destdir}${velloran_folder}")
  velloran_install_makes("${velloran_folder}" velloran_makes)
  if(velloran_makes)
    list(APPEND velloran_install_folders "${velloran_folder}")
  endif()
endforeach()

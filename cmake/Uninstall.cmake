# The uninstall target, `cmake --build BUILD --target uninstall`: removes what the last install
# from BUILD wrote, and nothing else. CMake lists the files an install writes (install_manifest.txt)
# but neither the folders it makes for them nor its DESTDIR, so each install of this build also
# writes those (install_folders.cmake): InstallFoldersScript.cmake learns them in a step that runs
# before every other one and writes them in a step that runs after every other one, so that the
# two records always come from the same install. UninstallScript.cmake then removes the files,
# and the folders the install made that are empty once they are gone.
#
# velloran_uninstall_target() is called in the top folder before the first install rule.

set(VELLORAN_INSTALL_FOLDERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallFoldersScript.cmake)
set(VELLORAN_UNINSTALL_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/UninstallScript.cmake)

function(velloran_uninstall_target)
  install(CODE "set(velloran_build_dir [[${PROJECT_BINARY_DIR}]])
include([[${VELLORAN_INSTALL_FOLDERS_SCRIPT}]])")
  # After the install rules of every folder, which the top folder's last call comes after.
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
                 install CODE "velloran_write_install_folders()")
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -P ${VELLORAN_UNINSTALL_SCRIPT}
    COMMENT "Removing what the last install from ${PROJECT_BINARY_DIR} wrote"
    VERBATIM)
endfunction()

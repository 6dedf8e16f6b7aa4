# Turns a resource manifest into a C++ table compiled into the program, so that it opens no file
# at run time. Lines are "ID TYPE FILE [BYTES]": TYPE is BITMAP or ICON, FILE is relative to the
# manifest, BYTES keeps only that many bytes of it (a broken resource for tests); '#' starts a
# comment.

set(VELLORAN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)

function(velloran_embed_resources target manifest)
  get_filename_component(resdir ${manifest} DIRECTORY)
  file(STRINGS ${manifest} lines)
  set(deps ${manifest})
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    separate_arguments(fields UNIX_COMMAND "${line}")
    list(GET fields 2 file)
    list(APPEND deps ${resdir}/${file})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUTPUT=${out} -P ${VELLORAN_EMBED_SCRIPT}
    DEPENDS ${deps} ${VELLORAN_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${manifest}"
    VERBATIM)
  add_library(${target} OBJECT ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

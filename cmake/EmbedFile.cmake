# Turns one file into a C++ function that returns its bytes, compiled into the program, so that
# nothing is looked up at run time. velloran_embed_file(TARGET FILE FUNCTION HEADER) makes an
# object library TARGET defining `std::span<const unsigned char> FUNCTION()`, which HEADER
# (relative to src/) declares.

set(VELLORAN_EMBED_FILE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFileScript.cmake)

function(velloran_embed_file target file function header)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DFUNCTION=${function}
            -DHEADER=${header} -P ${VELLORAN_EMBED_FILE_SCRIPT}
    DEPENDS ${file} ${VELLORAN_EMBED_FILE_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  add_library(${target} OBJECT ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

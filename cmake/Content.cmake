# Sample content: content/archive/ is staged with upper-case names in content/stage/ of the build
# and packed by rezpack into data/ARDENVALE4.rez; content/startup.fif is copied loose beside it.
# Included, it defines the target `content`; run with -P, it does the staging step.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: mirror SRC into STAGE (made afresh) with every name in upper case; names
  # starting with "." are left out, as the packer leaves them out.
  file(REMOVE_RECURSE ${STAGE})
  file(MAKE_DIRECTORY ${STAGE})
  file(GLOB_RECURSE _entries LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
  list(SORT _entries)
  foreach(_rel IN LISTS _entries)
    if(_rel MATCHES "(^|/)\\.")
      continue()
    endif()
    string(TOUPPER ${_rel} _upper)
    if(IS_DIRECTORY ${SRC}/${_rel})
      file(MAKE_DIRECTORY ${STAGE}/${_upper})
    else()
      file(COPY_FILE ${SRC}/${_rel} ${STAGE}/${_upper})
    endif()
  endforeach()
  return()
endif()

file(GLOB_RECURSE _ardv_content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/archive/*)
set(_ardv_stage ${CMAKE_BINARY_DIR}/content/stage)
set(_ardv_data ${CMAKE_BINARY_DIR}/data)
add_custom_command(
  OUTPUT ${_ardv_data}/ARDENVALE4.rez ${_ardv_data}/startup.fif
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/content/archive -DSTAGE=${_ardv_stage}
          -P ${CMAKE_SOURCE_DIR}/cmake/Content.cmake
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_ardv_data}
  COMMAND rezpack ${_ardv_stage} ${_ardv_data}/ARDENVALE4.rez
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/startup.fif ${_ardv_data}/startup.fif
  DEPENDS rezpack ${_ardv_content_files} ${CMAKE_SOURCE_DIR}/content/startup.fif ${CMAKE_SOURCE_DIR}/cmake/Content.cmake
  COMMENT "Packing the sample content into data/ARDENVALE4.rez"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${_ardv_data}/ARDENVALE4.rez ${_ardv_data}/startup.fif)

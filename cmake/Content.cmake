# Sample content: content/archive/ is staged with upper-case names in content/stage/ of the build,
# mkcontent adds the placeholder pictures and sounds of content/images.tsv and content/sounds.tsv,
# the staged items' hashes go to data/MANIFEST.sha256, and rezpack packs the folder into
# data/ARDENVALE4.rez; content/startup.fif and the dialogs' interface file content/ui/main.ui are
# copied loose beside it.
# Included, it defines the target `content`; run with -P, it does the staging step, or with
# -DMANIFEST=FILE the manifest of STAGE.

# The archive's fonts are the system's DejaVu files (Debian package fonts-dejavu-core), copied
# unchanged into the staging folder's FONTS at build time rather than kept in the repository.
set(_ardv_font_dir /usr/share/fonts/truetype/dejavu)
set(_ardv_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSerif.ttf DejaVuSerif-Bold.ttf DejaVuSansMono.ttf)

function(_ardv_check_fonts)
  set(_missing)
  foreach(_f IN LISTS _ardv_fonts)
    if(NOT EXISTS ${_ardv_font_dir}/${_f})
      list(APPEND _missing ${_f})
    endif()
  endforeach()
  if(_missing)
    list(JOIN _missing ", " _missing)
    message(FATAL_ERROR "The sample content needs the DejaVu fonts of the Debian package fonts-dejavu-core; "
                        "missing from ${_ardv_font_dir}: ${_missing}. Install them with scripts/deps.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED MANIFEST)
  # Script mode, manifest: one line "SHA-256  PATH" per staged item, sorted by path, written
  # whole through a temporary file.
  file(GLOB_RECURSE _items LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
  list(SORT _items)
  set(_lines "")
  foreach(_rel IN LISTS _items)
    file(SHA256 ${STAGE}/${_rel} _hash)
    string(APPEND _lines "${_hash}  ${_rel}\n")
  endforeach()
  file(WRITE ${MANIFEST}.tmp "${_lines}")
  file(RENAME ${MANIFEST}.tmp ${MANIFEST})
  return()
endif()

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
  _ardv_check_fonts()
  file(MAKE_DIRECTORY ${STAGE}/FONTS)
  foreach(_f IN LISTS _ardv_fonts)
    string(TOUPPER ${_f} _upper)
    file(COPY_FILE ${_ardv_font_dir}/${_f} ${STAGE}/FONTS/${_upper})
  endforeach()
  return()
endif()

_ardv_check_fonts()
list(TRANSFORM _ardv_fonts PREPEND ${_ardv_font_dir}/ OUTPUT_VARIABLE _ardv_font_files)

file(GLOB_RECURSE _ardv_content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/archive/*)
set(_ardv_tables ${CMAKE_SOURCE_DIR}/content/images.tsv ${CMAKE_SOURCE_DIR}/content/sounds.tsv
                 ${CMAKE_SOURCE_DIR}/content/captions.tsv ${CMAKE_SOURCE_DIR}/content/helppages.tsv)
# The level tables and whole level files, emitted by mkcontent as MAPS/TRACKS/TRACK<t>/LEVELS.
file(GLOB_RECURSE _ardv_level_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/levels/*)
# The music's scores, played by mkcontent for content/sounds.tsv.
file(GLOB_RECURSE _ardv_score_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/music/*)
# The animation programs' text recipes, compiled by mkcontent into GAME/ANIS.
file(GLOB_RECURSE _ardv_ani_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/anis/*)
set(_ardv_stage ${CMAKE_BINARY_DIR}/content/stage)
set(_ardv_data ${CMAKE_BINARY_DIR}/data)
add_custom_command(
  OUTPUT ${_ardv_data}/ARDENVALE4.rez ${_ardv_data}/MANIFEST.sha256 ${_ardv_data}/startup.fif
         ${_ardv_data}/main.ui
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/content/archive -DSTAGE=${_ardv_stage}
          -P ${CMAKE_SOURCE_DIR}/cmake/Content.cmake
  COMMAND mkcontent --stage ${_ardv_stage} --images ${CMAKE_SOURCE_DIR}/content/images.tsv
          --sounds ${CMAKE_SOURCE_DIR}/content/sounds.tsv
          --levels ${CMAKE_SOURCE_DIR}/content/levels --anis ${CMAKE_SOURCE_DIR}/content/anis
          --fixtures ${CMAKE_BINARY_DIR}/fixtures --missing ${CMAKE_BINARY_DIR}/content/missing-pictures.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_ardv_data}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${_ardv_stage} -DMANIFEST=${_ardv_data}/MANIFEST.sha256
          -P ${CMAKE_SOURCE_DIR}/cmake/Content.cmake
  COMMAND rezpack --title "ARDENVALE4 SAMPLE" ${_ardv_stage} ${_ardv_data}/ARDENVALE4.rez
  COMMAND mkcontent --bad-sounds ${CMAKE_BINARY_DIR}/fixtures/bad/sounds
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/startup.fif ${_ardv_data}/startup.fif
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/ui/main.ui ${_ardv_data}/main.ui
  DEPENDS rezpack mkcontent ${_ardv_content_files} ${_ardv_tables} ${_ardv_level_files} ${_ardv_ani_files}
          ${_ardv_score_files}
          ${_ardv_font_files}
          ${CMAKE_SOURCE_DIR}/content/startup.fif ${CMAKE_SOURCE_DIR}/content/ui/main.ui
          ${CMAKE_SOURCE_DIR}/cmake/Content.cmake
  COMMENT "Packing the sample content into data/ARDENVALE4.rez"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${_ardv_data}/ARDENVALE4.rez ${_ardv_data}/MANIFEST.sha256
                                      ${_ardv_data}/startup.fif ${_ardv_data}/main.ui)

# Build speed of the test binaries and benchmarks: precompiled headers, and batched ("unity")
# compilation of the tests. Both pick up new sources by themselves: the headers are forced into
# every C++ file of a target, and the batches are made afresh from the target's sources at each
# configure.
#
# The game's libraries get neither. Batching could change what a name means in the program
# itself, and on a machine where mapping memory is dear, loading a precompiled header (well over
# 100 MB with debug information) costs a library file more time than it saves; a test file, which
# parses GoogleTest, gains from it.
#
# Unity batches: the files of one folder, in name order, are compiled ARDV_UNITY_BATCH at a time
# as one translation unit, so file-local names (anonymous namespaces, static functions, macros,
# `using` declarations) of one file are seen by the files after it in its batch. Where two files
# clash, build the one that must stand alone by itself with this one property, set beside the
# target in the CMakeLists.txt that makes it:
#   set_source_files_properties(tests/game/foo/Foo_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# (or add it to the list at the end of this file). -DARDV_UNITY=OFF builds every file on its own,
# the check that each file includes what it uses; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns off
# the precompiled headers.

# The linker: LLVM's (Debian package lld) when the compiler can use it. Every test binary,
# benchmark and fuzz replay links the whole game with the sanitizers, and the system's default
# linker spent minutes of the build on those links. -DARDV_LINKER= (empty) keeps the default.
set(ARDV_LINKER "lld" CACHE STRING "Linker passed to the compiler as -fuse-ld= (empty: the default)")
if(ARDV_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${ARDV_LINKER}" ARDV_HAVE_LINKER_${ARDV_LINKER})
  if(ARDV_HAVE_LINKER_${ARDV_LINKER})
    add_link_options(-fuse-ld=${ARDV_LINKER})
  else()
    message(STATUS "Linker ${ARDV_LINKER} not usable here: linking with the default one")
  endif()
endif()

option(ARDV_UNITY "Compile each folder's sources in batches" ON)
set(ARDV_UNITY_BATCH 8 CACHE STRING "Most source files of one folder compiled as one unit")

# Nearly every file includes these; none of them changes what a file means when it comes first.
set(ARDV_PCH_STD <algorithm> <array> <atomic> <chrono> <climits> <cmath> <cstddef> <cstdint>
                 <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map> <memory>
                 <mutex> <new> <set> <sstream> <string> <thread> <utility> <vector>)
set(ARDV_PCH_BASE "${CMAKE_SOURCE_DIR}/src/base/platform/WinTypes.h"
                  "${CMAKE_SOURCE_DIR}/src/base/fen/Utils.h")

# ardv_pch_owner(NAME HEADERS header... LIBS lib...): a small object library that only makes the
# precompiled headers, which every target of one kind then reuses, so they are made once and no
# target waits for another one's build.
function(ardv_pch_owner name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
  set(_stub ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${_stub})
    file(WRITE ${_stub} "// Only here to make the precompiled headers.\n")
  endif()
  add_library(${name} OBJECT ${_stub})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  # Every target that reuses the headers is compiled with -pthread (the toolkit's flags bring
  # it): clang refuses a precompiled header made without it.
  target_compile_options(${name} PRIVATE -pthread)
  # C files get none: every header here is C++ or included from C++ only.
  list(TRANSFORM P_HEADERS REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# ardv_fast_build(TARGET [PCH_FROM owner] [NO_UNITY]): the owner's precompiled headers, and the
# target's sources in batches per folder.
function(ardv_fast_build target)
  cmake_parse_arguments(F "NO_UNITY" "PCH_FROM" "" ${ARGN})
  if(F_PCH_FROM)
    target_precompile_headers(${target} REUSE_FROM ${F_PCH_FROM})
  endif()
  if(F_NO_UNITY OR NOT ARDV_UNITY)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_s IN LISTS _srcs)
    if(NOT _s MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir} OUTPUT_VARIABLE _abs)
    cmake_path(GET _abs PARENT_PATH _folder)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_folder})
    string(MAKE_C_IDENTIFIER "${_rel}" _key)
    if(NOT DEFINED _n_${_key})
      set(_n_${_key} 0)
    endif()
    math(EXPR _batch "${_n_${_key}} / ${ARDV_UNITY_BATCH}")
    math(EXPR _n_${_key} "${_n_${_key}} + 1")
    set_property(SOURCE ${_s} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${_key}_${_batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a batch every test file is an included file, so GCC warns that a fixture in an anonymous
  # namespace gives its tests "internal linkage from a header": true of the batch, not of the code.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Files whose file-local names clash with a neighbour's in their batch: each is compiled alone.
foreach(_f
    src/base/platform/DisplayLink.cpp  # Xlib's macros (None, Bool, Status) must not reach the others
    tests/base/platform/MFCMaps_test.cpp
    tests/base/rez/RezPack_test.cpp
    tests/devices/display/DDrawGL_gl_test.cpp
    tests/devices/display/ImageWriters_test.cpp
    tests/devices/display/Palette_test.cpp
    tests/devices/display/SurfaceLoadKit_test.cpp
    tests/devices/sound/SoundStream_test.cpp
    tests/framework/FenFuncPointList_test.cpp
    tests/framework/FenGuiMgr_test.cpp
    tests/framework/FenTextBox_test.cpp
    tests/game/bar/BarMenuHouse_test.cpp
    tests/game/bar/BarMenuStructures_test.cpp
    tests/game/bar/BarMenus_gl_test.cpp
    tests/game/bar/TopBar_gl_test.cpp
    tests/game/online/FenServerPost_test.cpp
    tests/game/play/PlayState_test.cpp
    tests/game/play/Presentation_gl_test.cpp
    tests/game/screenkit/ValueMeter_test.cpp  # FenFontInfo.h and TextUtils.h both define FenFontInfo_struct
    tests/tools/content_fonts_test.cpp
    tests/tools/content_levels_test.cpp
    tests/tools/content_maps_test.cpp
    tests/tools/content_placeholders_test.cpp
    tests/tools/content_play_test.cpp
    tests/tools/content_test.cpp
    tests/tools/mkcontent_test.cpp
    tests/vex/SampleImageSets_test.cpp
    )
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${_f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

# The software display's per-pixel blending runs for every picture the window-less tests draw,
# and at -O0 each pixel is a dozen calls (clamp, round, pack): optimised even in the sanitizer
# build, whose checks it keeps. The game's tests of the whole program spent most of their time
# there.
if(ARDV_SANITIZE)
  foreach(_f src/devices/display/DDrawMemory.cpp)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${_f} PROPERTIES COMPILE_OPTIONS -O2)
  endforeach()
endif()

# Every fuzz target (each fuzz/*.cpp) is also built with a small replay main and registered in
# ctest, fed the empty input and the files of its seed folder fuzz/seeds/<name>/: a harness that
# no longer builds, or a seed that now fails, fails the test build or run. The fuzzing itself stays
# with scripts/fuzz. ARDV_FUZZ_EXTRA_INPUTS may name a folder of further inputs (reproducers):
# a file named "<target>-<anything>" there is replayed by that target too.
set(ARDV_FUZZ_EXTRA_INPUTS "" CACHE PATH "Folder of extra fuzz inputs named <target>-*")
add_library(ardv_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzzreplay/ReplayMain.cpp
                                         ${CMAKE_SOURCE_DIR}/tests/LeakSuppressions.cpp)
file(GLOB _replayed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(_f IN LISTS _replayed)
  get_filename_component(_n ${_f} NAME_WE)
  add_executable(replay_${_n} ${_f} $<TARGET_OBJECTS:ardv_fuzz_replay_main>)
  target_link_libraries(replay_${_n} PRIVATE ardv_all)
  set(_inputs)
  if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/seeds/${_n})
    list(APPEND _inputs ${CMAKE_SOURCE_DIR}/fuzz/seeds/${_n})
  endif()
  if(ARDV_FUZZ_EXTRA_INPUTS)
    file(GLOB _extra ${ARDV_FUZZ_EXTRA_INPUTS}/${_n}-*)
    list(APPEND _inputs ${_extra})
  endif()
  add_test(NAME FuzzReplay.${_n} COMMAND replay_${_n} ${_inputs})
  set_tests_properties(FuzzReplay.${_n} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endforeach()

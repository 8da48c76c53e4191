# One CTest test per GoogleTest suite (`Suite.*` in one process) instead of one per case.
#
# Under the sanitizers a test process costs most of a second before its first case runs (the
# loader, the sanitizers' tables, the game's globals), and most cases take a fraction of that: a
# process per case spent more time starting than testing. The cases of one suite share their
# fixture and were written to run together, as they do when a developer runs a test binary
# whole. -DARDV_TEST_PER_CASE=ON gives every case its own test again.
#
# Like GoogleTest's own discovery in PRE_TEST mode, the list is read from the binary when ctest
# starts, so a rebuilt binary brings its new suites without a new configure.

option(ARDV_TEST_PER_CASE "One CTest test per GoogleTest case rather than per suite" OFF)

set(_ARDV_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsWrite.cmake)

# ardv_discover_tests(TARGET [OWN_DISPLAY] [PROPERTIES prop value ...]): the target's tests, per
# suite or per case, each with the given test properties. OWN_DISPLAY runs each suite on a virtual
# X display of its own (tests/scripts/own_display.sh), so window suites run side by side; per case,
# they take turns on the display ctest runs under instead.
function(ardv_discover_tests target)
  cmake_parse_arguments(D "OWN_DISPLAY" "" "PROPERTIES" ${ARGN})
  if(ARDV_TEST_PER_CASE)
    if(D_OWN_DISPLAY)
      list(APPEND D_PROPERTIES RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${D_PROPERTIES})
    return()
  endif()
  set(_launcher "")
  if(D_OWN_DISPLAY)
    set(_launcher ${CMAKE_SOURCE_DIR}/tests/scripts/own_display.sh)
  endif()
  set(_ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(_props)
  foreach(_p IN LISTS D_PROPERTIES)
    string(APPEND _props " [==[${_p}]==]")
  endforeach()
  file(GENERATE OUTPUT ${_include} CONTENT
"if(NOT EXISTS [==[${_ctest_file}]==] OR
   [==[$<TARGET_FILE:${target}>]==] IS_NEWER_THAN [==[${_ctest_file}]==] OR
   [==[${_include}]==] IS_NEWER_THAN [==[${_ctest_file}]==])
  include([==[${_ARDV_SUITE_SCRIPT}]==])
  ardv_write_suite_tests([==[$<TARGET_FILE:${target}>]==] [==[${_ctest_file}]==] [==[${_launcher}]==]${_props})
endif()
include([==[${_ctest_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

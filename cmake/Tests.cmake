# One GoogleTest binary per layer from tests/<layer folder>/**/*_test.cpp.
# Files named *_gl_test.cpp need a window or OpenGL: they go into a second
# binary whose tests carry the CTest label "gl".
find_package(GTest REQUIRED)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/SuiteTests.cmake)
ardv_pch_owner(ardv_test_pch HEADERS ${ARDV_PCH_STD} <gtest/gtest.h> <SDL.h> ${ARDV_PCH_BASE}
               LIBS ardv::sdl2 Threads::Threads GTest::gtest)

function(ardv_tests name lib dir)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_support.cpp)
  set(_plain)
  set(_gl)
  foreach(_f IN LISTS _all)
    if(_f MATCHES "_gl_test\\.cpp$")
      list(APPEND _gl ${_f})
    else()
      list(APPEND _plain ${_f})
    endif()
  endforeach()
  foreach(_kind plain gl)
    set(_files ${_${_kind}})
    if(NOT _files)
      continue()
    endif()
    set(_target ${name})
    if(_kind STREQUAL "gl")
      set(_target ${name}_gl)
    endif()
    add_executable(${_target} ${_files} ${_support} ${CMAKE_SOURCE_DIR}/tests/LeakSuppressions.cpp)
    if(_kind STREQUAL "gl")
      target_sources(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/GlDriverPin.cpp)
    endif()
    target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_compile_definitions(${_target} PRIVATE
      ARDV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
      ARDV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ARDV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_link_libraries(${_target} PRIVATE ${lib} GTest::gtest GTest::gtest_main GTest::gmock)
    ardv_fast_build(${_target} PCH_FROM ardv_test_pch)
    if(_kind STREQUAL "gl")
      # Windows on one shared virtual display can take focus from each other: each suite gets a
      # display of its own, so the window suites run side by side.
      ardv_discover_tests(${_target} OWN_DISPLAY PROPERTIES LABELS gl)
    else()
      ardv_discover_tests(${_target})
    endif()
  endforeach()
endfunction()

ardv_tests(base_tests      ardv_base      base)
ardv_tests(devices_tests   ardv_devices   devices)
ardv_tests(vex_tests       ardv_vex       vex)
ardv_tests(framework_tests ardv_framework framework)
ardv_tests(game_tests      ardv_game      game)
ardv_tests(tools_tests     ardv_all       tools)

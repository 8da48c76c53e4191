# Included by ctest (script mode) through the files SuiteTests.cmake generates.

# Runs at ctest time: lists the binary's suites and writes one add_test per suite.
function(ardv_write_suite_tests exe out)
  execute_process(COMMAND ${exe} --gtest_list_tests TIMEOUT 120
                  OUTPUT_VARIABLE _list RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${exe}: ${_rc}\n${_list}")
  endif()
  string(REPLACE "\n" ";" _lines "${_list}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    # Suites start at the left margin and end with "." (a parameterised one adds "  # …").
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$" AND NOT _line MATCHES "gtest_main")
      set(_suite ${CMAKE_MATCH_1})
      string(APPEND _script "add_test([==[${_suite}]==] [==[${exe}]==] [==[--gtest_filter=${_suite}.*]==])\n")
      if(ARGN)
        set(_p "")
        foreach(_a IN LISTS ARGN)
          string(APPEND _p " [==[${_a}]==]")
        endforeach()
        string(APPEND _script "set_tests_properties([==[${_suite}]==] PROPERTIES${_p})\n")
      endif()
    endif()
  endforeach()
  file(WRITE ${out} "${_script}")
endfunction()

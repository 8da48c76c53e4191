# Included by ctest (script mode) through the files SuiteTests.cmake generates.

# The slowest suites, with their rough seconds under the sanitizers. ctest starts the tests with
# the highest COST first; on a fresh machine it has no timings of its own yet and would start
# them in the order listed, so a long suite listed last kept the run waiting on it alone at the
# end. Suites not named here cost nothing extra to leave out: only their starting order changes.
set(_ARDV_SUITE_COSTS
  GameMgrTest 150  MailReader 120  MkContent 110  ProfileDialogTest 105  TitleScreenTest 75
  FadesTest 65  ArchiveAndFolder/SampleImageSets 50  GlobeScreenTest 45  ScoresScreenTest 45
  NetDialogTest 45  TravelScreenTest 45  PlayStateTest 35  MessageBoxCtrlTest 30  PopupTip 30
  MessageBoxTest 25  ContentMaps 25  MapViewGl 20  GameProgram 20  MapDisplay 20
  GameProgramKilled 60  PassWalk 90  GameKilledWhileSaving 100)

# Runs at ctest time: lists the binary's suites and writes one add_test per suite, run through
# `launcher` when it is not empty.
function(ardv_write_suite_tests exe out launcher)
  execute_process(COMMAND ${exe} --gtest_list_tests TIMEOUT 120
                  OUTPUT_VARIABLE _list RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${exe}: ${_rc}\n${_list}")
  endif()
  string(REPLACE "\n" ";" _lines "${_list}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    # Suites start at the left margin and end with "." (a parameterised one adds "  # …").
    if(_line MATCHES "gtest_main")
      continue()
    endif()
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite ${CMAKE_MATCH_1})
      set(_command "[==[${exe}]==] [==[--gtest_filter=${_suite}.*]==]")
      if(launcher)
        set(_command "[==[${launcher}]==] ${_command}")
      endif()
      string(APPEND _script "add_test([==[${_suite}]==] ${_command})\n")
      list(FIND _ARDV_SUITE_COSTS "${_suite}" _at)
      if(_at GREATER_EQUAL 0)
        math(EXPR _at "${_at} + 1")
        list(GET _ARDV_SUITE_COSTS ${_at} _cost)
        string(APPEND _script "set_tests_properties([==[${_suite}]==] PROPERTIES COST ${_cost})\n")
      endif()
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

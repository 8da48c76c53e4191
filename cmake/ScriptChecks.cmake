# Checks of the build and test scripts' own logic, run by ctest beside the unit tests.
add_test(NAME Scripts.LsanRerunPicksOnlyTracerCrashes
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/lsan_rerun_test.sh)
add_test(NAME Scripts.OwnDisplayPerRun
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/own_display_test.sh)

# Each fuzz/*.cpp is one libFuzzer target, fuzz_<name>.
file(GLOB _fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(_f IN LISTS _fuzzers)
  get_filename_component(_n ${_f} NAME_WE)
  add_executable(fuzz_${_n} ${_f})
  target_link_options(fuzz_${_n} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${_n} PRIVATE ardv_all)
endforeach()

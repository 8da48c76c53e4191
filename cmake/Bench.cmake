# Each bench/*.cpp is one Google Benchmark program linked against every layer.
find_package(benchmark REQUIRED)
file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(_b IN LISTS _benches)
  get_filename_component(_n ${_b} NAME_WE)
  add_executable(bench_${_n} ${_b})
  target_link_libraries(bench_${_n} PRIVATE ardv_all benchmark::benchmark benchmark::benchmark_main)
endforeach()
# The benchmarks that play a sample level read the archive the build packs.
target_compile_definitions(bench_PlayFrame PRIVATE ARDV_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_PlayFrame content)

# Each bench/*.cpp is one Google Benchmark program linked against every layer.
find_package(benchmark REQUIRED)
ardv_pch_owner(ardv_bench_pch HEADERS ${ARDV_PCH_STD} <benchmark/benchmark.h> <SDL.h> ${ARDV_PCH_BASE}
               LIBS ardv::sdl2 Threads::Threads benchmark::benchmark)
file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(_b IN LISTS _benches)
  get_filename_component(_n ${_b} NAME_WE)
  add_executable(bench_${_n} ${_b})
  target_link_libraries(bench_${_n} PRIVATE ardv_all benchmark::benchmark benchmark::benchmark_main)
  ardv_fast_build(bench_${_n} NO_UNITY PCH_FROM ardv_bench_pch)
endforeach()
# The benchmarks that play a sample level read the archive the build packs.
target_compile_definitions(bench_PlayFrame PRIVATE ARDV_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_PlayFrame content)
target_compile_definitions(bench_hints PRIVATE ARDV_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_hints content)
# The front-end benchmark loads the global pictures from the archive the build packs.
add_dependencies(bench_frontend content)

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
target_compile_definitions(bench_hints PRIVATE ARDV_BINARY_DIR="${CMAKE_BINARY_DIR}")
# Every benchmark that opens the sample archive (levels, screens, start-up, music) is built with
# it, so that a fresh build folder does not skip them for want of an archive.
foreach(_n PlayFrame hints frontend title travel GameStartup MusicLoad)
  if(TARGET bench_${_n})
    add_dependencies(bench_${_n} content)
  endif()
endforeach()

# Benchmarks (Release): every bench/*_bench.cpp is a Google Benchmark program
# bench_<name> on the game core and the headless kit; analysis_memory is a
# plain driver that reports the peak memory of one analysis.
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  # ./play.sh installs only what the game needs; ./test.sh brings the
  # benchmark library.
  message(STATUS "Google Benchmark not found: benchmarks not built")
  return()
endif()

file(GLOB SONABEL_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*_bench.cpp")
foreach(source ${SONABEL_BENCH_SOURCES})
  get_filename_component(name "${source}" NAME_WE)
  string(REGEX REPLACE "_bench$" "" name "${name}")
  add_executable(bench_${name} "${source}")
  target_include_directories(bench_${name} PRIVATE src "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(bench_${name} PRIVATE sonabel_core kit_headless benchmark::benchmark)
endforeach()

add_executable(bench_analysis_memory "${CMAKE_CURRENT_LIST_DIR}/analysis_memory.cpp")
target_include_directories(bench_analysis_memory PRIVATE src "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(bench_analysis_memory PRIVATE sonabel_core kit_headless)

# The preparation as the player waits for it, in the real SDL window (run
# under Xvfb without a desktop), beside the headless analysis of the same
# song in a program of its own.
add_executable(bench_prepare_window "${CMAKE_CURRENT_LIST_DIR}/prepare_window.cpp")
target_include_directories(bench_prepare_window PRIVATE src "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(bench_prepare_window PRIVATE sonabel_core kit_sdl benchmark::benchmark)
# The game's calls of kit::wait_ms go through the benchmark's measuring
# wrapper (the waits of a preparation are measured, not assumed).
target_link_options(bench_prepare_window PRIVATE "LINKER:--wrap=_ZN3kit7wait_msEi")
add_executable(bench_prepare_headless "${CMAKE_CURRENT_LIST_DIR}/prepare_headless.cpp")
target_include_directories(bench_prepare_headless PRIVATE src "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(bench_prepare_headless PRIVATE sonabel_core kit_headless)
add_dependencies(bench_prepare_window bench_prepare_headless)

# A play frame's cost in the real SDL window (run from the run folder, under
# Xvfb without a desktop; the Windows build under Wine).
add_executable(bench_play_window "${CMAKE_CURRENT_LIST_DIR}/play_window.cpp")
target_include_directories(bench_play_window PRIVATE src "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(bench_play_window PRIVATE sonabel_core kit_sdl)

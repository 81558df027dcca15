# Short fuzzing runs as part of the test suite: the three libFuzzer targets
# are built once (their own clang project, in this build tree) with the seed
# set, then each runs for 20 seconds on its seeds and the corpus it has
# gathered in earlier runs. A crash, a leak, a sanitizer report or a broken
# invariant of a target fails its test; the input is kept in fuzz/crashes/
# of the build folder. Longer runs: tools/fuzz.sh.
set(SONABEL_FUZZ_BUILD "${CMAKE_BINARY_DIR}/fuzz")

# The first build compiles the whole core with coverage: a minute or two,
# plus a few minutes on a new machine for LAME from Debian's source with
# coverage and the sanitizers (fuzz/lame.sh, cached outside the clone).
add_test(NAME fuzz_build COMMAND "${CMAKE_CURRENT_LIST_DIR}/run.sh" build)
set_tests_properties(fuzz_build PROPERTIES
  FIXTURES_SETUP fuzz_targets
  TIMEOUT 900
  LABELS fuzz
  ENVIRONMENT "SONABEL_FUZZ_BUILD=${SONABEL_FUZZ_BUILD}")
include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
sonabel_test_builds(800 fuzz_build)

foreach(target fuzz_wav_header fuzz_mp3_to_wav fuzz_analysis)
  add_test(NAME ${target}_20s COMMAND "${CMAKE_CURRENT_LIST_DIR}/run.sh" ${target} 20)
  set_tests_properties(${target}_20s PROPERTIES
    FIXTURES_REQUIRED fuzz_targets
    TIMEOUT 240
    LABELS fuzz
    ENVIRONMENT "SONABEL_FUZZ_BUILD=${SONABEL_FUZZ_BUILD};SONABEL_FUZZ_PREBUILT=1")
endforeach()

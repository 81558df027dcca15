# The end-to-end runs of a test folder (tests/e2e, tests/windows, tests/web),
# one test a run. Each entry of RUNS is "name|script|argument|...", registered
# as PREFIX_name: COMMAND DIR/script arguments..., in the build folder, one at
# a time (the runs hold keys for set numbers of frames, and the game's frame
# loop wants the machine's cores), with ENVIRONMENT and the run's own name and
# artifacts folder (E2E_NAME: ARTIFACT_PREFIX then the name; E2E_ARTIFACTS).
# FIXTURES are the fixtures the runs need; PROPERTIES any further test
# properties, as name value pairs of single values.
function(sonabel_register_runs)
  cmake_parse_arguments(arg "" "PREFIX;ARTIFACT_PREFIX;DIR;TIMEOUT"
    "COMMAND;RUNS;ENVIRONMENT;FIXTURES;LABELS;PROPERTIES" ${ARGN})
  foreach(run IN LISTS arg_RUNS)
    string(REPLACE "|" ";" fields "${run}")
    list(GET fields 0 name)
    list(GET fields 1 script)
    set(args)
    list(LENGTH fields count)
    if(count GREATER 2)
      list(SUBLIST fields 2 -1 args)
    endif()
    set(test ${arg_PREFIX}_${name})
    add_test(NAME ${test}
      COMMAND ${arg_COMMAND} "${arg_DIR}/${script}" ${args}
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${arg_ENVIRONMENT};E2E_NAME=${arg_ARTIFACT_PREFIX}${name};E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e"
      RUN_SERIAL TRUE
      TIMEOUT ${arg_TIMEOUT}
      LABELS "${arg_LABELS}"
      ${arg_PROPERTIES})
    if(arg_FIXTURES)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
    endif()
  endforeach()
endfunction()

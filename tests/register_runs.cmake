# The end-to-end runs of a test folder (tests/e2e, tests/windows, tests/web),
# one test a run. Each entry of RUNS is "name|script|argument|...", registered
# as PREFIX_name: COMMAND DIR/script arguments..., in the build folder, with
# ENVIRONMENT and the run's own name and artifacts folder (E2E_NAME:
# ARTIFACT_PREFIX then the name; E2E_ARTIFACTS). FIXTURES are the fixtures
# the runs need; LOCKS the things the runs of this call share with each other
# or with other tests (one run holding a lock at a time); PROPERTIES any
# further test properties, as name value pairs of single values.
#
# How the runs share the machine (tests/schedule.cmake): each run plays the
# game on a display, in a port and a temporary folder of its own, so runs
# overlap each other and the rest of the suite; a run counts as two of the
# suite's parallel slots (the game's frame loop and the run's screenshots),
# so that at most two games play at once beside lighter tests.
include("${CMAKE_CURRENT_LIST_DIR}/schedule.cmake")

function(sonabel_register_runs)
  cmake_parse_arguments(arg "" "PREFIX;ARTIFACT_PREFIX;DIR;TIMEOUT"
    "COMMAND;RUNS;ENVIRONMENT;FIXTURES;LABELS;LOCKS;PROPERTIES" ${ARGN})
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
      TIMEOUT ${arg_TIMEOUT}
      LABELS "${arg_LABELS}"
      ${arg_PROPERTIES})
    sonabel_test_plays(${test})
    if(arg_LOCKS)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${arg_LOCKS})
    endif()
    if(arg_FIXTURES)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
    endif()
  endforeach()
endfunction()

# How the suite's tests share the machine. ctest runs four slots at once
# (the test preset's jobs; a two-core machine is the one to plan for): most
# tests take one slot, and
#
#   sonabel_test_plays   a run that plays the game on a screen of its own
#                        (an X server, a browser, Wine): two slots, so that
#                        at most two games play at once, each beside one
#                        lighter test; started before the unit tests (COST
#                        100 unless the run has a COST of its own), which
#                        are short and fill the slots the runs leave; a run
#                        that must have the machine to itself says
#                        PROCESSORS 4 (sonabel_register_runs' PROPERTIES);
#   sonabel_test_builds  a test that builds a whole other build (a
#                        dependency chain, a cross build, the fuzzing
#                        targets): two slots, started before the rest (COST),
#                        so that the long builds run while the unit tests
#                        and the desktop runs go on in the other slots.
#
# Nothing is run alone (RUN_SERIAL): what tests truly share is named by a
# RESOURCE_LOCK, and tests holding the same lock never meet:
#
#   sonabel_package    the package named "sonabel" that the Debian package's
#                      tests install on the machine and remove again;
#   wine_prefix        the Wine runs' prefix in the build folder and its
#                      Wine server;
#   install_manifest   the build folder's install_manifest.txt, which each
#                      "cmake --install" of the build folder writes.
#
# Each run has its own X server (-displayfd), its own port (0: the system
# picks one), its own temporary folder and artifacts folder; the dependency
# caches are locked by the scripts that fill them (flock), and the web page
# and the Windows zip are different files of dist/.

function(sonabel_test_plays)
  foreach(test IN LISTS ARGN)
    get_test_property(${test} PROCESSORS processors)
    if(NOT processors)
      set_tests_properties(${test} PROPERTIES PROCESSORS 2)
    endif()
    get_test_property(${test} COST cost)
    if(NOT cost)
      set_tests_properties(${test} PROPERTIES COST 100)
    endif()
  endforeach()
endfunction()

# sonabel_test_builds(COST test...): the longest build first.
function(sonabel_test_builds cost)
  set_tests_properties(${ARGN} PROPERTIES PROCESSORS 2 COST ${cost})
endfunction()

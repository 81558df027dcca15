# The Windows game, end to end: scripts/windows.sh makes the zip (the
# libraries from the cached dependency chain, the data from this build's run
# folder; the cross build in windows-game, as windows/ is the desktop
# services' compile check), a private Wine prefix is made in the build
# folder, and the runs unpack the zip and play it under Wine on a private X
# server.

set(SONABEL_WIN_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(SONABEL_WIN_ZIP "${CMAKE_BINARY_DIR}/dist/sonabel-1.3-win64.zip")
set(SONABEL_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix")

# A new machine builds the dependency chain first (about 5 minutes on two
# cores, more on a busy one); later runs take it from the cache.
add_test(NAME windows_zip
  COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/windows.sh")
set_tests_properties(windows_zip PROPERTIES
  ENVIRONMENT "SONABEL_DATA_DIR=${SONABEL_RUN_DIR};SONABEL_WIN_BUILD=${CMAKE_BINARY_DIR}/windows-game;SONABEL_DIST_DIR=${CMAKE_BINARY_DIR}/dist"
  FIXTURES_SETUP windows_zip
  TIMEOUT 2400
  LABELS windows)
include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
sonabel_test_builds(900 windows_zip)

# The zip's listing, its names' encoding, the README, and the program's
# imports and manifest.
add_test(NAME windows_zip_contents
  COMMAND python3 "${SONABEL_WIN_DIR}/zip_contents.py" "${SONABEL_WIN_ZIP}")
set_tests_properties(windows_zip_contents PROPERTIES
  FIXTURES_REQUIRED windows_zip
  TIMEOUT 60
  LABELS windows)

add_test(NAME windows_wine_prefix
  COMMAND bash "${SONABEL_WIN_DIR}/wine_prefix.sh" "${SONABEL_WINEPREFIX}")
set_tests_properties(windows_wine_prefix PROPERTIES
  FIXTURES_SETUP wine_prefix
  RESOURCE_LOCK wine_prefix
  TIMEOUT 600
  SKIP_RETURN_CODE 77
  LABELS windows)

# name | script
set(SONABEL_WINE_RUNS
  "wine_full_cycle|wine_full_cycle.sh"
  "wine_refused_wav|wine_refused_wav.sh"
  "wine_session_end|wine_session_end.sh"
  "wine_installed_fonts|wine_installed_fonts.sh"
  "wine_song_names|wine_song_names.sh"
  "wine_renderers|wine_renderers.sh")
include("${CMAKE_SOURCE_DIR}/tests/register_runs.cmake")
# One at a time among themselves (they share the prefix and its Wine server),
# beside the other tests; as they follow each other, they go before the
# other runs.
sonabel_register_runs(PREFIX windows ARTIFACT_PREFIX windows_ DIR "${SONABEL_WIN_DIR}" COMMAND bash
  RUNS ${SONABEL_WINE_RUNS} LOCKS wine_prefix
  ENVIRONMENT "WIN_ZIP=${SONABEL_WIN_ZIP};WINEPREFIX=${SONABEL_WINEPREFIX};SONABEL_WIN_BUILD=${CMAKE_BINARY_DIR}/windows-game"
  FIXTURES windows_zip wine_prefix
  TIMEOUT 600 LABELS e2e windows PROPERTIES SKIP_RETURN_CODE 77 COST 200)

# The Windows font lookup reads the faces' names from the font files with
# plain C++ (src/kit/win/font_faces.cpp): its tests (font_faces_test.cpp,
# in test_windows) run in the Linux build.
if(TARGET test_windows)
  target_sources(test_windows PRIVATE "${CMAKE_SOURCE_DIR}/src/kit/win/font_faces.cpp")
endif()

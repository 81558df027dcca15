# The failure loop: the game's library copied with its allocation and file
# calls sent to the test's injector (mark_game_objects.cmake), linked with
# a copy of the headless kit marked the same way. Only this test executable
# links the copies.
# The headless kit is copied the same way, its allocations only: the kit's
# own tables, records and texts fail in turn too.
set(SONABEL_FAILPOINT_CORE "${CMAKE_BINARY_DIR}/failpoints/libsonabel_core_failpoints.a")
set(SONABEL_FAILPOINT_KIT "${CMAKE_BINARY_DIR}/failpoints/libkit_headless_failpoints.a")
include("${CMAKE_SOURCE_DIR}/tests/failures/mark_objects.cmake")
sonabel_mark_for_failures(sonabel_core "${SONABEL_FAILPOINT_CORE}" core)
sonabel_mark_for_failures(kit_headless "${SONABEL_FAILPOINT_KIT}" kit)
add_custom_target(sonabel_core_failpoints DEPENDS "${SONABEL_FAILPOINT_CORE}" "${SONABEL_FAILPOINT_KIT}")

file(GLOB SONABEL_FAILURE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/failures/*.cpp")
# The support sources are compiled in again: the shared support library
# brings the unmarked game with it.
add_executable(test_failures ${SONABEL_FAILURE_SOURCES} ${SONABEL_TEST_SUPPORT})
add_dependencies(test_failures sonabel_core_failpoints)
target_include_directories(test_failures PRIVATE src tests $<TARGET_PROPERTY:sonabel_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(test_failures PRIVATE SONABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  SONABEL_NM="${CMAKE_NM}" SONABEL_FAILPOINT_CORE_LIBRARY="${SONABEL_FAILPOINT_CORE}"
  SONABEL_FAILPOINT_KIT_LIBRARY="${SONABEL_FAILPOINT_KIT}")
set_target_properties(test_failures PROPERTIES LINK_DEPENDS "${SONABEL_FAILPOINT_CORE};${SONABEL_FAILPOINT_KIT}")
target_link_libraries(test_failures PRIVATE "${SONABEL_FAILPOINT_CORE}" "${SONABEL_FAILPOINT_KIT}"
  GTest::gtest_main GTest::gmock lame::mp3lame m)
gtest_discover_tests(test_failures
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  PROPERTIES ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR}" TIMEOUT 1200 LABELS failures COST 50
  DISCOVERY_TIMEOUT 60)

# ---- the real SDL kit: the game played in its real window on an X server
# of the loop's own (real_kit/cycle_game.cpp), the game's library and the SDL
# kit marked as above, and a test that runs it once per sampled place of the
# kit (sdl/kit_failures_test.cpp).
if(TARGET X11::X11)
  set(SONABEL_FAILPOINT_CORE_SDL "${CMAKE_BINARY_DIR}/failpoints/libsonabel_core_sdl_failpoints.a")
  set(SONABEL_FAILPOINT_KIT_SDL "${CMAKE_BINARY_DIR}/failpoints/libkit_sdl_failpoints.a")
  sonabel_mark_for_failures(sonabel_core "${SONABEL_FAILPOINT_CORE_SDL}" core_sdl)
  sonabel_mark_for_failures(kit_sdl "${SONABEL_FAILPOINT_KIT_SDL}" kit_sdl)
  add_custom_target(sonabel_sdl_failpoints DEPENDS "${SONABEL_FAILPOINT_CORE_SDL}" "${SONABEL_FAILPOINT_KIT_SDL}")

  add_executable(failures_sdl_game
    "${CMAKE_SOURCE_DIR}/tests/failures/real_kit/cycle_game.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/sdl/box_closer_x11.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/sdl/sdl_file_points.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/failure_injector.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/failure_plan.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/cycle_script.cpp")
  add_dependencies(failures_sdl_game sonabel_sdl_failpoints)
  target_include_directories(failures_sdl_game PRIVATE src tests $<TARGET_PROPERTY:sonabel_core,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(failures_sdl_game PROPERTIES
    LINK_DEPENDS "${SONABEL_FAILPOINT_CORE_SDL};${SONABEL_FAILPOINT_KIT_SDL}"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/failpoints")
  target_link_libraries(failures_sdl_game PRIVATE "${SONABEL_FAILPOINT_CORE_SDL}" "${SONABEL_FAILPOINT_KIT_SDL}"
    $<TARGET_PROPERTY:kit_sdl,INTERFACE_LINK_LIBRARIES> lame::mp3lame m)

  add_executable(test_failures_real_kits
    "${CMAKE_SOURCE_DIR}/tests/failures/real_kit/kit_failures_test.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/cycle_record.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/failure_points.cpp")
  target_include_directories(test_failures_real_kits PRIVATE src tests)
  target_compile_definitions(test_failures_real_kits PRIVATE SONABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(test_failures_real_kits PRIVATE test_support GTest::gtest_main)
  add_test(NAME failures_sdl_kit_sampled_places COMMAND test_failures_real_kits --gtest_filter=SdlKitFailures.*)
  set_tests_properties(failures_sdl_kit_sampled_places PROPERTIES
    ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR};SONABEL_FAILURES_GAME=$<TARGET_FILE:failures_sdl_game>"
    TIMEOUT 900 LABELS failures)
  include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
  sonabel_test_plays(failures_sdl_kit_sampled_places)

  # The Windows build's failure loop under Wine: its game is built in the
  # suite's Windows build (the zip's, tests/windows/windows.cmake) and plays
  # in the suite's Wine prefix, one Wine run at a time.
  set(win_build "${CMAKE_BINARY_DIR}/windows-game")
  add_test(NAME failures_windows_game_builds
    COMMAND "${CMAKE_COMMAND}" --build "${win_build}" --target failures_win_game)
  set_tests_properties(failures_windows_game_builds PROPERTIES
    FIXTURES_REQUIRED windows_zip FIXTURES_SETUP failures_win_game
    TIMEOUT 600 LABELS "failures;windows")
  add_test(NAME failures_windows_files_places COMMAND test_failures_real_kits --gtest_filter=WindowsKitFailures.*)
  set_tests_properties(failures_windows_files_places PROPERTIES
    ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR};SONABEL_FAILURES_WIN_GAME=${win_build}/failpoints/failures_win_game.exe;WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix"
    FIXTURES_REQUIRED "failures_win_game;wine_prefix" RESOURCE_LOCK wine_prefix
    TIMEOUT 900 LABELS "failures;windows" COST 150)
  sonabel_test_plays(failures_windows_files_places)
endif()

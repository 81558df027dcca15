# End-to-end runs of the real game: the built executable in a fresh folder of
# its own, on a private X server (Xvfb), driven by xdotool, watched through
# screenshots, its file dialog and desktop opener replaced by stand-ins, its
# sound written to a file by SDL's disk audio driver.

set(SONABEL_E2E_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The runs' scripts never call an X tool in a way that can wait for a click
# (read, not run: no X server needed).
add_test(NAME e2e_scripts_never_wait_for_a_click
  COMMAND bash "${SONABEL_E2E_DIR}/no_click_waits.sh" "${CMAKE_SOURCE_DIR}")
set_tests_properties(e2e_scripts_never_wait_for_a_click PROPERTIES LABELS e2e)

# A desktop's close button: the WM_DELETE_WINDOW request that xdotool cannot
# send. A plain helper, without the sanitizers of the test build.
find_package(X11)
if(NOT UNIX OR APPLE OR NOT X11_FOUND)
  message(STATUS "End-to-end runs need X11 (Linux): not registered")
  return()
endif()
add_executable(e2e_close_window "${SONABEL_E2E_DIR}/close_window.c")
target_link_libraries(e2e_close_window PRIVATE X11::X11)
set_property(TARGET e2e_close_window PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
set_property(TARGET e2e_close_window PROPERTY LINK_OPTIONS "")
set_target_properties(e2e_close_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# A test build of the game whose player holds a controller: the game's own
# main and kit, and SDL's virtual controller worked by the run's commands
# (virtual_pad.cpp). Named as the game is, in a folder of its own, so that
# its window is found as the game's.
add_executable(e2e_pad_game "${CMAKE_SOURCE_DIR}/src/main.cpp" "${SONABEL_E2E_DIR}/virtual_pad.cpp")
target_link_libraries(e2e_pad_game PRIVATE sonabel_core kit_sdl)
set_target_properties(e2e_pad_game PROPERTIES OUTPUT_NAME sonabel
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/pad-game")

# name | script | arguments (each its own field)
set(SONABEL_E2E_RUNS
  "full_cycle_wav|full_cycle_wav.sh|"
  "full_cycle_mp3|full_cycle_mp3.sh|"
  "analysis_progress|analysis_progress.sh|"
  "retry_and_escape|retry_and_escape.sh|"
  "game_over|game_over.sh|"
  "refused_wav|refused_wav.sh|"
  "stderr_no_reader|stderr_no_reader.sh|"
  "music_files|music_files.sh|"
  "close_on_title|close_window.sh|title"
  "close_on_menu|close_window.sh|menu"
  "close_on_difficulty|close_window.sh|difficulty"
  "close_on_analysis|close_window.sh|analysis"
  "close_on_play|close_window.sh|play"
  "close_on_result|close_window.sh|result"
  "sigint_in_play|end_signals.sh|INT"
  "sigterm_in_play|end_signals.sh|TERM"
  "sighup_in_play|end_signals.sh|HUP"
  "sigsegv_in_play|crash_signals.sh|SEGV|mp3"
  "sigbus_in_play|crash_signals.sh|BUS|mp3"
  "sigfpe_in_play|crash_signals.sh|FPE|mp3"
  "sigill_in_play|crash_signals.sh|ILL|mp3"
  "sigabrt_in_play|crash_signals.sh|ABRT|mp3"
  "sigsegv_in_play_of_own_wav|crash_signals.sh|SEGV|wav"
  "interrupted_conversion|interrupted_conversion.sh|"
  "unplayable_music|unplayable_music.sh|dismiss"
  "unplayable_music_two_signals|unplayable_music.sh|signals"
  "share_page_unwritable|share_page_unwritable.sh|"
  "escape_in_pause|escape_in_pause.sh|"
  "full_screen|full_screen.sh|"
  "controller_play|controller_play.sh|"
  "held_keys|held_keys.sh|"
  "long_mp3_on_movie|long_song.sh|mp3"
  "long_wav_on_movie|long_song.sh|wav"
  "song_names|song_names.sh|")

include("${CMAKE_SOURCE_DIR}/tests/register_runs.cmake")
# Each run has its own X server and folder; the runs wait for what they see
# on the screen, never for a fixed time, so they overlap each other and the
# rest of the suite (tests/schedule.cmake).
sonabel_register_runs(PREFIX e2e DIR "${SONABEL_E2E_DIR}" COMMAND bash RUNS ${SONABEL_E2E_RUNS}
  ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR};E2E_CLOSE_WINDOW=$<TARGET_FILE:e2e_close_window>;E2E_PAD_GAME=$<TARGET_FILE:e2e_pad_game>"
  TIMEOUT 300 LABELS e2e PROPERTIES SKIP_RETURN_CODE 77)

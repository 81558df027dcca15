# The game as a web page, end to end: scripts/web.sh makes the page (the
# libraries from the cached emscripten chain, the data from this build's run
# folder; the emscripten build in web-game), puppeteer-core from npm (pinned
# by package-lock.json, installed into this build folder, never a browser
# download) drives Debian's chromium headless, and each run serves the page
# on 127.0.0.1 and plays it.

set(SONABEL_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(SONABEL_WEB_PAGE "${CMAKE_BINARY_DIR}/dist/sonabel-1.3-web")
set(SONABEL_WEB_NODE "${CMAKE_BINARY_DIR}/web-node")
set(SONABEL_WEB_SONGS "${CMAKE_BINARY_DIR}/web-songs")

# The desktop game's share page, which the page's must equal.
add_executable(share_page_of "${SONABEL_WEB_DIR}/share_page_of.cc")
target_link_libraries(share_page_of PRIVATE sonabel_core kit_headless)
set_target_properties(share_page_of PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# A new machine builds the dependency chain first (about a quarter of an
# hour on two busy cores); later runs take it from the cache.
add_test(NAME web_page
  COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/web.sh")
set_tests_properties(web_page PROPERTIES
  ENVIRONMENT "SONABEL_DATA_DIR=${SONABEL_RUN_DIR};SONABEL_WEB_BUILD=${CMAKE_BINARY_DIR}/web-game;SONABEL_DIST_DIR=${CMAKE_BINARY_DIR}/dist"
  FIXTURES_SETUP web_page
  TIMEOUT 3000
  LABELS web)
include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
sonabel_test_builds(1000 web_page)

# The check of emscripten's own names that the page leans on, on the game
# web_page built: each name gone fails it, naming that name.
add_test(NAME web_emscripten_internals
  COMMAND bash "${SONABEL_WEB_DIR}/emscripten_internals.sh" "${CMAKE_BINARY_DIR}/web-game/run/sonabel.js" "${CMAKE_SOURCE_DIR}")
set_tests_properties(web_emscripten_internals PROPERTIES
  FIXTURES_REQUIRED web_page
  TIMEOUT 120
  LABELS web)

add_test(NAME web_puppeteer
  COMMAND bash -c "mkdir -p \"$1\" && cp \"$2/package.json\" \"$2/package-lock.json\" \"$1/\" && cd \"$1\" && npm ci --no-audit --no-fund --ignore-scripts"
    _ "${SONABEL_WEB_NODE}" "${SONABEL_WEB_DIR}")
set_tests_properties(web_puppeteer PROPERTIES
  FIXTURES_SETUP web_puppeteer
  TIMEOUT 600
  LABELS web)

# The desktop game's chart of a WAV file, which the page's must equal.
add_executable(chart_of "${SONABEL_WEB_DIR}/chart_of.cc")
target_link_libraries(chart_of PRIVATE sonabel_core kit_headless)
set_target_properties(chart_of PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# The desktop game's temporary WAV of an MP3, which the page's must equal.
add_executable(wav_of "${SONABEL_WEB_DIR}/wav_of.cc")
target_link_libraries(wav_of PRIVATE sonabel_core kit_headless)
set_target_properties(wav_of PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# The songs: a tune that an idle ship survives on Easy, as an MP3; a WAV at
# 48 kHz; a three-second tune for the song names; ten minutes of the demo
# song as a VBR MP3, twenty as a WAV; and the conversion run's MP3s
# (conversion_songs.sh).
add_test(NAME web_songs
  COMMAND bash -c "mkdir -p \"$1\" && python3 \"$2/make_song.py\" \"$1/scissors.wav\" --kind scissors --seconds 8 && lame --quiet -b 320 \"$1/scissors.wav\" \"$1/scissors.mp3\" && python3 \"$2/make_song.py\" \"$1/48k.wav\" --kind tune --seconds 2 --rate 48000 && python3 \"$2/make_song.py\" \"$1/names.wav\" --kind tune --seconds 3 && python3 \"$3/repeat_song.py\" \"$4\" \"$1/ten.wav\" 600 && lame --quiet -V 2 \"$1/ten.wav\" \"$1/ten.mp3\" && rm \"$1/ten.wav\" && python3 \"$3/repeat_song.py\" \"$4\" \"$1/twenty.wav\" 1200 && bash \"$3/conversion_songs.sh\" \"$1/conversion\" \"$2\" \"$4\""
    _ "${SONABEL_WEB_SONGS}" "${CMAKE_SOURCE_DIR}/tests/e2e" "${SONABEL_WEB_DIR}" "${SONABEL_RUN_DIR}/songs/demo_song.wav")
set_tests_properties(web_songs PROPERTIES
  FIXTURES_SETUP web_songs
  TIMEOUT 300
  LABELS web)

# name | script | arguments, one per field
set(SONABEL_WEB_RUNS
  "full_cycle_mp3|full_cycle_mp3.js|${SONABEL_WEB_SONGS}/scissors.mp3|$<TARGET_FILE:share_page_of>"
  "refused_wav|refused_wav.js|${SONABEL_WEB_SONGS}/48k.wav"
  "cancel_and_end|cancel_and_end.js"
  "long_song|long_song.js|${SONABEL_WEB_SONGS}/ten.mp3|${SONABEL_WEB_SONGS}/twenty.wav|$<TARGET_FILE:chart_of>"
  "mp3_conversion|mp3_conversion.js|${SONABEL_WEB_SONGS}/conversion|$<TARGET_FILE:wav_of>"
  "memory_message|memory_message.js|${SONABEL_WEB_SONGS}/ten.mp3"
  "storage_refused|storage_refused.js|${SONABEL_WEB_SONGS}/ten.mp3"
  "first_load|first_load.js|${SONABEL_WEB_SONGS}/scissors.mp3"
  "offline|offline.js|${SONABEL_WEB_SONGS}/scissors.mp3"
  "touch_landscape|touch_phone.js|landscape|$<TARGET_FILE:share_page_of>"
  "touch_portrait|touch_phone.js|portrait|$<TARGET_FILE:share_page_of>"
  "safari_keys|safari_keys.js"
  "dialog_keys|dialog_keys.js"
  "failed_load|failed_load.js"
  "throttled_play|throttled_play.js"
  "hidden_page|hidden_page.js"
  "full_screen|full_screen.js"
  "song_names|song_names.js|${SONABEL_WEB_SONGS}/names.wav"
  "own_faces|own_faces.js|${SONABEL_WEB_SONGS}/names.wav")
include("${CMAKE_SOURCE_DIR}/tests/register_runs.cmake")
# Each run has its own browser profile, port and folder: they overlap as any
# runs do (tests/schedule.cmake).
sonabel_register_runs(PREFIX web ARTIFACT_PREFIX web_ DIR "${SONABEL_WEB_DIR}" COMMAND node RUNS ${SONABEL_WEB_RUNS}
  ENVIRONMENT "NODE_PATH=${SONABEL_WEB_NODE}/node_modules;WEB_PAGE=${SONABEL_WEB_PAGE}"
  FIXTURES web_page web_puppeteer web_songs
  TIMEOUT 600 LABELS e2e web)

# The same game in the other engines, each in a real window on a desktop of
# the run's own (own_desktop.sh: an X server, a window manager, a session
# bus), driven by real X keys: WebKit (Safari's engine) through Debian's
# WebKitGTK and a small program of these tests, Firefox's Gecko through
# puppeteer's Firefox driver with the browser's own file dialog.
set(SONABEL_WEBKIT_RUNS
  "webkit_full_cycle|webkit_cycle.py|full|${SONABEL_WEB_SONGS}/scissors.mp3|$<TARGET_FILE:share_page_of>"
  "webkit_cancel_and_demo|webkit_cycle.py|cancel"
  "webkit_song_names|webkit_cycle.py|names|${SONABEL_WEB_SONGS}/names.wav"
  "webkit_own_faces|webkit_cycle.py|own-faces|${SONABEL_WEB_SONGS}/names.wav"
  "webkit_long_song|webkit_cycle.py|long|${SONABEL_WEB_SONGS}/ten.mp3|${SONABEL_WEB_SONGS}/twenty.wav|$<TARGET_FILE:chart_of>")
sonabel_register_runs(PREFIX web ARTIFACT_PREFIX web_ DIR "${SONABEL_WEB_DIR}"
  COMMAND bash "${SONABEL_WEB_DIR}/own_desktop.sh" /usr/bin/python3 RUNS ${SONABEL_WEBKIT_RUNS}
  ENVIRONMENT "WEB_PAGE=${SONABEL_WEB_PAGE}"
  FIXTURES web_page web_songs
  TIMEOUT 600 LABELS e2e web PROPERTIES SKIP_RETURN_CODE 77)
set(SONABEL_FIREFOX_RUNS
  "firefox_full_cycle|firefox_cycle.js|full|${SONABEL_WEB_SONGS}/scissors.mp3|$<TARGET_FILE:share_page_of>"
  "firefox_cancel_and_demo|firefox_cycle.js|cancel"
  "firefox_song_names|firefox_cycle.js|names|${SONABEL_WEB_SONGS}/names.wav"
  "firefox_own_faces|firefox_cycle.js|own-faces|${SONABEL_WEB_SONGS}/names.wav"
  "firefox_long_song|firefox_cycle.js|long|${SONABEL_WEB_SONGS}/ten.mp3|${SONABEL_WEB_SONGS}/twenty.wav|$<TARGET_FILE:chart_of>")
sonabel_register_runs(PREFIX web ARTIFACT_PREFIX web_ DIR "${SONABEL_WEB_DIR}"
  COMMAND bash "${SONABEL_WEB_DIR}/own_desktop.sh" node RUNS ${SONABEL_FIREFOX_RUNS}
  ENVIRONMENT "NODE_PATH=${SONABEL_WEB_NODE}/node_modules;WEB_PAGE=${SONABEL_WEB_PAGE}"
  FIXTURES web_page web_puppeteer web_songs
  # Two Firefox runs that meet lose the file answered in the dialog (the
  # sheet stays up), though each has a profile, a desktop and a sound server
  # of its own: one Firefox at a time.
  LOCKS firefox
  TIMEOUT 600 LABELS e2e web PROPERTIES SKIP_RETURN_CODE 77)

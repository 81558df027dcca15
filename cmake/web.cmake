# The browser build: Debian's emscripten against the static libraries of
# scripts/web_deps.sh, given as CMAKE_PREFIX_PATH. The same core, the SDL
# backend for window, drawing, text and sound, and src/kit/web for the
# browser's desktop services, fonts and frame waits. Only the game is built
# here: its data (pictures, hit sound, demo songs) comes from the Linux
# build's run folder (SONABEL_DATA_DIR), and scripts/web.sh puts the page
# together.
#
# The game's screens are blocking frame loops on one thread; ASYNCIFY lets
# them hand the tab back to the browser wherever they wait (a frame, a
# sleep, the file chooser, a message).

set(SONABEL_DATA_DIR "" CACHE PATH "A Linux build's run folder with the game's data")
if(NOT SONABEL_DATA_DIR OR NOT EXISTS "${SONABEL_DATA_DIR}/Resorce/TOP.png")
  message(FATAL_ERROR "SONABEL_DATA_DIR must be a Linux build's run folder (with Resorce/TOP.png)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/chain_libraries.cmake)
sonabel_import_chain_libraries(libmp3lame.a mp3lame)

set(SONABEL_RUN_DIR "${CMAKE_BINARY_DIR}/run")

# The FFT's SSE2 code goes through emscripten's translation to WebAssembly
# SIMD, which every browser of the last years runs.
add_compile_options(-msse2 -msimd128)

include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
sonabel_game_library(sonabel_core)
target_link_libraries(sonabel_core PUBLIC lame::mp3lame)

# The SDL backend: what the three builds share (kit/sdl), the browser's own
# folder (kit/web) and what it shares with Linux (kit/posix).
sonabel_kit_library(kit_sdl web)
target_link_libraries(kit_sdl PUBLIC
  SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
  SDL2::SDL2-static)

# The page's data, as the game finds it in its folder: the pictures (but
# the play field's, see below) and the hit sound. The texts are drawn with
# the device's faces (src/kit/web/text_canvas.js); the page's own Japanese
# faces come as files of their own, only to a device without one
# (src/kit/web/font_files.js, scripts/web.sh).
set(hit_sound "ピチューン効果音.wav")
set(SONABEL_PAGE_DATA
  "${SONABEL_DATA_DIR}/Resorce@/Resorce"
  "${SONABEL_DATA_DIR}/${hit_sound}@/${hit_sound}")

# The analysis' allocations (the level values, the FFT's tables) catch a
# failure and tell the player, rather than end the tab: those two
# files keep C++ exceptions (emscripten's, in JavaScript); the rest of the
# game throws none and needs none.
set_source_files_properties(src/analysis/analysis.cpp src/music/wav_header.cpp PROPERTIES
  COMPILE_OPTIONS -fexceptions)
# The most memory the tab's game may grow to.
set(SONABEL_WEB_MAXIMUM_MEMORY "2GB" CACHE STRING "The most memory the page's game may take")

add_executable(sonabel src/main.cpp)
target_link_libraries(sonabel PRIVATE sonabel_core kit_sdl)
set_target_properties(sonabel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SONABEL_RUN_DIR}")
set(web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=${SONABEL_WEB_MAXIMUM_MEMORY}
  -fexceptions
  # the game's end (End, Escape on the title) ends the program, and the
  # page then says so
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS
  # SDL's sound resumes the tab's audio context at the player's first key
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/kit/web/library_functions.json"
  -sMINIFY_HTML=0)
# The game's side of the browser's kit, built into the game's script ahead
# of its own code in the order of the page's one list of scripts
# (src/kit/web/page_scripts.txt; the lines in page/ are the page's own,
# which scripts/web.sh puts beside index.html).
set(SONABEL_WEB_SCRIPTS "${CMAKE_SOURCE_DIR}/src/kit/web/page_scripts.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SONABEL_WEB_SCRIPTS}")
file(STRINGS "${SONABEL_WEB_SCRIPTS}" SONABEL_WEB_PRE_JS REGEX "^[^#]")
list(FILTER SONABEL_WEB_PRE_JS EXCLUDE REGEX "^page/")
# a marked line is a script of another program (the decoding workers')
list(FILTER SONABEL_WEB_PRE_JS EXCLUDE REGEX "[ \t]")
list(TRANSFORM SONABEL_WEB_PRE_JS PREPEND "${CMAKE_SOURCE_DIR}/src/kit/web/")
foreach(script ${SONABEL_WEB_PRE_JS})
  list(APPEND web_link_options "SHELL:--pre-js \"${script}\"")
endforeach()
foreach(entry ${SONABEL_PAGE_DATA})
  list(APPEND web_link_options "SHELL:--preload-file \"${entry}\"")
endforeach()
# The play field's background comes after the game has started
# (late_pictures.js): the title does not show it.
list(APPEND web_link_options "SHELL:--exclude-file \"*/BGI.png\"")
target_link_options(sonabel PRIVATE ${web_link_options})

# The page's decoding workers (mp3_decoding.js): the MP3 decoder alone, with
# the worker's script (the line marked "decoder" of the page's list) ahead
# of it; scripts/web.sh puts it beside the game.
file(STRINGS "${SONABEL_WEB_SCRIPTS}" SONABEL_DECODER_SCRIPT REGEX "^[^#].*[ \t]decoder$")
list(TRANSFORM SONABEL_DECODER_SCRIPT REPLACE "[ \t].*" "")
list(TRANSFORM SONABEL_DECODER_SCRIPT PREPEND "${CMAKE_SOURCE_DIR}/src/kit/web/")
add_executable(sonabel_mp3 src/kit/web/mp3_worker/decoder.cpp)
target_link_libraries(sonabel_mp3 PRIVATE lame::mp3lame)
# the decoder's own headers (scripts/web_deps.sh), and lame.h as they name it
target_include_directories(sonabel_mp3 PRIVATE "${LAME_INCLUDE_DIR}/lame" "${LAME_INCLUDE_DIR}/lame/mpglib")
# as LAME's own configure finds for its build: the C library's headers
target_compile_definitions(sonabel_mp3 PRIVATE STDC_HEADERS=1)
set_target_properties(sonabel_mp3 PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SONABEL_RUN_DIR}")
target_link_options(sonabel_mp3 PRIVATE
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=4MB -sTOTAL_STACK=256KB
  -sEXPORTED_FUNCTIONS=_malloc,_free -sINCOMING_MODULE_JS_API=locateFile,onRuntimeInitialized
  "SHELL:--pre-js \"${SONABEL_DECODER_SCRIPT}\"")
set_property(TARGET sonabel_mp3 APPEND PROPERTY LINK_DEPENDS "${SONABEL_DECODER_SCRIPT}")
add_dependencies(sonabel sonabel_mp3)

# ASYNCIFY's unwind code only in the functions that can be on the stack
# while the game waits (scripts/web_waits.py): the game linked once more with
# nothing instrumented and its names kept is read for that list, and the
# game itself is linked with it, its names kept for the check and then
# dropped.
add_executable(sonabel_calls src/main.cpp)
target_link_libraries(sonabel_calls PRIVATE sonabel_core kit_sdl)
set_target_properties(sonabel_calls PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/waits")
target_link_options(sonabel_calls PRIVATE ${web_link_options} --profiling-funcs
  "-sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-onlylist@main")
set(SONABEL_WAITS_LIST "${CMAKE_BINARY_DIR}/waits/waiting_functions.txt")
add_custom_command(OUTPUT "${SONABEL_WAITS_LIST}"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web_waits.py" list "$<TARGET_FILE_DIR:sonabel_calls>/sonabel_calls.wasm"
    "$<TARGET_FILE:sonabel_calls>" "${SONABEL_WAITS_LIST}"
  DEPENDS sonabel_calls "${CMAKE_SOURCE_DIR}/scripts/web_waits.py"
  VERBATIM)
add_custom_target(sonabel_waits DEPENDS "${SONABEL_WAITS_LIST}")
add_dependencies(sonabel sonabel_waits)
target_link_options(sonabel PRIVATE --profiling-funcs
  "-sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-onlylist@@${SONABEL_WAITS_LIST}")
add_custom_command(TARGET sonabel POST_BUILD
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web_waits.py" check "${SONABEL_RUN_DIR}/sonabel.wasm" "${SONABEL_WAITS_LIST}"
  # emscripten's own names that the page's scripts replace or read are in
  # this emscripten's game: an upgrade that moved one fails here, naming it
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web_internals.py" "${SONABEL_RUN_DIR}/sonabel.js" "${SONABEL_WEB_SCRIPTS}"
  VERBATIM)
set_property(TARGET sonabel APPEND PROPERTY LINK_DEPENDS "${SONABEL_WAITS_LIST}")
set_property(TARGET sonabel APPEND PROPERTY LINK_DEPENDS ${SONABEL_WEB_PRE_JS} "${CMAKE_SOURCE_DIR}/scripts/web_internals.py"
  "${CMAKE_SOURCE_DIR}/src/kit/web/library_functions.json" "${SONABEL_DATA_DIR}/Resorce/TOP.png")

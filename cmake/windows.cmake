# The Windows build: cross-compiled with mingw-w64 (cmake/mingw-w64-x86_64.cmake)
# against the libraries of scripts/windows_deps.sh, given as CMAKE_PREFIX_PATH.
# The same core, the SDL backend for window, drawing, text and sound, and
# src/kit/win for the desktop services. Only the game is built here: its data
# (pictures, sounds, demo songs) and the tests come from the Linux build, and
# scripts/windows.sh puts everything together into the zip.

include(${CMAKE_CURRENT_LIST_DIR}/chain_libraries.cmake)
# HarfBuzz (inside SDL2_ttf) names the threads library in its link interface.
find_package(Threads REQUIRED)
# LAME is a DLL (LGPL: a player may replace it); the game links its import
# library.
sonabel_import_chain_libraries(libmp3lame.dll.a mp3lame)
find_file(SONABEL_LAME_DLL libmp3lame-0.dll PATH_SUFFIXES bin REQUIRED)
# freetype reads the pictures of colour emoji faces with libpng (and zlib):
# static libraries that freetype's imported target does not name.
find_library(SONABEL_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(SONABEL_ZLIB_LIBRARY NAMES libzlibstatic.a REQUIRED)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES
  "${SONABEL_PNG_LIBRARY}" "${SONABEL_ZLIB_LIBRARY}")

set(SONABEL_RUN_DIR "${CMAKE_BINARY_DIR}/run")

include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
sonabel_game_library(sonabel_core)
target_link_libraries(sonabel_core PUBLIC lame::mp3lame)

# The text of every script (kit/desktop/text_runs.cpp): HarfBuzz's character
# properties (the library SDL2_ttf shapes with, static) and FriBidi's
# reading order (a DLL beside the game, LGPL as LAME is).
find_path(SONABEL_HARFBUZZ_INCLUDE hb.h PATH_SUFFIXES harfbuzz REQUIRED)
find_library(SONABEL_HARFBUZZ_LIBRARY NAMES libharfbuzz.a harfbuzz REQUIRED)
find_path(SONABEL_FRIBIDI_INCLUDE fribidi.h PATH_SUFFIXES fribidi REQUIRED)
find_library(SONABEL_FRIBIDI_LIBRARY NAMES libfribidi.dll.a REQUIRED)
find_file(SONABEL_FRIBIDI_DLL libfribidi-0.dll PATH_SUFFIXES bin REQUIRED)

sonabel_kit_library(kit_sdl win)
target_include_directories(kit_sdl PRIVATE "${SONABEL_HARFBUZZ_INCLUDE}" "${SONABEL_FRIBIDI_INCLUDE}")
target_compile_definitions(kit_sdl PUBLIC SDL_MAIN_HANDLED)
target_link_libraries(kit_sdl PUBLIC
  SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
  "${SONABEL_FRIBIDI_LIBRARY}" "${SONABEL_HARFBUZZ_LIBRARY}"
  SDL2::SDL2-static comdlg32 winmm shell32 ole32 user32)

# The icon, when the packaging made one from the game's pictures.
set(SONABEL_ICON "" CACHE FILEPATH "The game's icon (.ico) for the executable")
set(rc "${CMAKE_SOURCE_DIR}/src/kit/win/sonabel.rc")
set_property(SOURCE "${rc}" APPEND PROPERTY INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/src/kit/win")
if(SONABEL_ICON)
  # Found by name in its folder (windres looks for resource files on its
  # include path).
  get_filename_component(icon_dir "${SONABEL_ICON}" DIRECTORY)
  get_filename_component(icon_name "${SONABEL_ICON}" NAME)
  if(NOT icon_name STREQUAL "sonabel.ico")
    message(FATAL_ERROR "SONABEL_ICON must be a file named sonabel.ico")
  endif()
  set_property(SOURCE "${rc}" APPEND PROPERTY INCLUDE_DIRECTORIES "${icon_dir}")
  set_property(SOURCE "${rc}" APPEND PROPERTY COMPILE_DEFINITIONS SONABEL_HAS_ICON)
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${SONABEL_ICON}")
endif()
set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/kit/win/sonabel.manifest")

# A program with a window and no console, everything static but LAME.
add_executable(sonabel WIN32 src/main.cpp "${rc}")
target_link_libraries(sonabel PRIVATE sonabel_core kit_sdl)
target_link_options(sonabel PRIVATE -mwindows -static -static-libgcc -static-libstdc++)
set_target_properties(sonabel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SONABEL_RUN_DIR}")
add_custom_command(TARGET sonabel POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${SONABEL_LAME_DLL}" "${SONABEL_FRIBIDI_DLL}" "${SONABEL_RUN_DIR}/"
  VERBATIM)

# The failure loop's game (tests/failures/win), built on request only.
include(${CMAKE_SOURCE_DIR}/tests/failures/win/failures_win.cmake)

# The preparation benchmark under Wine (bench/wine/prepare_wine.sh), built
# only when asked for: the window's side with the game's own SDL backend, and
# the same analysis on the headless kit (bench/prepare_headless.cpp). Console
# programs, as they print their figures.
sonabel_headless_kit_library(kit_headless_bench win)
set_target_properties(kit_headless_bench PROPERTIES EXCLUDE_FROM_ALL ON)
add_executable(bench_prepare_window EXCLUDE_FROM_ALL bench/wine/prepare_window_win.cpp)
target_include_directories(bench_prepare_window PRIVATE src bench)
target_link_libraries(bench_prepare_window PRIVATE sonabel_core kit_sdl)
add_executable(bench_prepare_headless EXCLUDE_FROM_ALL bench/prepare_headless.cpp)
target_include_directories(bench_prepare_headless PRIVATE src bench)
target_link_libraries(bench_prepare_headless PRIVATE sonabel_core kit_headless_bench)
# A play frame's cost in the game's window (bench/wine/play_wine.sh).
add_executable(bench_play_window EXCLUDE_FROM_ALL bench/play_window.cpp)
target_include_directories(bench_play_window PRIVATE src bench)
target_link_libraries(bench_play_window PRIVATE sonabel_core kit_sdl)
foreach(bench bench_prepare_window bench_prepare_headless bench_play_window)
  target_link_options(${bench} PRIVATE -static -static-libgcc -static-libstdc++)
  set_target_properties(${bench} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SONABEL_RUN_DIR}")
endforeach()

# The game's own data, made at build time into the run folder: the pictures
# in Resorce, the hit sound, and the demo songs in songs/.

add_executable(make_images tools/make_images.cpp)
target_link_libraries(make_images PRIVATE PkgConfig::SDL2 PkgConfig::FONTCONFIG)

add_executable(make_sounds tools/make_sounds.cpp tools/demo_song.cpp)
target_link_libraries(make_sounds PRIVATE lame::mp3lame m)

foreach(tool make_images make_sounds)
  # The makers only make data: optimised in every build type (the song takes
  # a while otherwise) and without the sanitizers of the test build.
  set_property(TARGET ${tool} PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
  set_property(TARGET ${tool} PROPERTY LINK_OPTIONS "")
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
endforeach()

include(cmake/game_data_files.cmake)

add_custom_command(
  OUTPUT ${SONABEL_IMAGE_FILES}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${SONABEL_RUN_DIR}/Resorce"
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
          "$<TARGET_FILE:make_images>" "${SONABEL_RUN_DIR}/Resorce"
  DEPENDS make_images
  COMMENT "Painting the title picture, the field and the bullets"
  VERBATIM)

add_custom_command(
  OUTPUT "${SONABEL_HIT_SOUND}" "${SONABEL_DEMO_WAV}" "${SONABEL_DEMO_MP3}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${SONABEL_RUN_DIR}/songs"
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
          "$<TARGET_FILE:make_sounds>" "${SONABEL_HIT_SOUND}" "${SONABEL_DEMO_WAV}" "${SONABEL_DEMO_MP3}"
  DEPENDS make_sounds
  COMMENT "Synthesizing the hit sound and the demo song"
  VERBATIM)

add_custom_target(game_data ALL
  DEPENDS ${SONABEL_IMAGE_FILES} "${SONABEL_HIT_SOUND}" "${SONABEL_DEMO_WAV}" "${SONABEL_DEMO_MP3}")
add_dependencies(sonabel game_data)

# The data tests read the generated files (pictures through SDL_image, as the
# game does); their target is made after this file is included, so they are
# wired up at the end of the directory.
function(sonabel_tools_test_needs_data)
  if(TARGET test_tools)
    add_dependencies(test_tools game_data)
    target_link_libraries(test_tools PRIVATE PkgConfig::SDL2)
  endif()
endfunction()
cmake_language(DEFER CALL sonabel_tools_test_needs_data)

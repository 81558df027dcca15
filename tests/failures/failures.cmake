# The failure loop: the game's library copied with its allocation and file
# calls sent to the test's injector (mark_game_objects.cmake), linked with
# a copy of the headless kit marked the same way. Only this test executable
# links the copies.
# The headless kit is copied the same way, its allocations only: the kit's
# own tables, records and texts fail in turn too.
set(SONABEL_FAILPOINT_CORE "${CMAKE_BINARY_DIR}/failpoints/libsonabel_core_failpoints.a")
set(SONABEL_FAILPOINT_KIT "${CMAKE_BINARY_DIR}/failpoints/libkit_headless_failpoints.a")
foreach(library core kit)
  if(library STREQUAL "core")
    set(input sonabel_core)
    set(output "${SONABEL_FAILPOINT_CORE}")
  else()
    set(input kit_headless)
    set(output "${SONABEL_FAILPOINT_KIT}")
  endif()
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/failpoints"
    COMMAND "${CMAKE_COMMAND}" "-DIN=$<TARGET_FILE:${input}>" "-DOUT=${output}" "-DPART=${library}"
            "-DNM=${CMAKE_NM}" "-DOBJCOPY=${CMAKE_OBJCOPY}"
            -P "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
    DEPENDS ${input} "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
    COMMENT "Marking the ${library} objects for the failure loop"
    VERBATIM)
endforeach()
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
  foreach(library core_sdl kit_sdl)
    if(library STREQUAL "core_sdl")
      set(input sonabel_core)
      set(output "${SONABEL_FAILPOINT_CORE_SDL}")
    else()
      set(input kit_sdl)
      set(output "${SONABEL_FAILPOINT_KIT_SDL}")
    endif()
    add_custom_command(OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/failpoints"
      COMMAND "${CMAKE_COMMAND}" "-DIN=$<TARGET_FILE:${input}>" "-DOUT=${output}" "-DPART=${library}"
              "-DNM=${CMAKE_NM}" "-DOBJCOPY=${CMAKE_OBJCOPY}"
              -P "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
      DEPENDS ${input} "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
      COMMENT "Marking the ${library} objects for the real kit's failure loop"
      VERBATIM)
  endforeach()
  add_custom_target(sonabel_sdl_failpoints DEPENDS "${SONABEL_FAILPOINT_CORE_SDL}" "${SONABEL_FAILPOINT_KIT_SDL}")

  add_executable(failures_sdl_game
    "${CMAKE_SOURCE_DIR}/tests/failures/real_kit/cycle_game.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/sdl/box_closer_x11.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/sdl/sdl_file_points.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/failure_injector.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/cycle_script.cpp")
  add_dependencies(failures_sdl_game sonabel_sdl_failpoints)
  target_include_directories(failures_sdl_game PRIVATE src tests $<TARGET_PROPERTY:sonabel_core,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(failures_sdl_game PROPERTIES
    LINK_DEPENDS "${SONABEL_FAILPOINT_CORE_SDL};${SONABEL_FAILPOINT_KIT_SDL}"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/failpoints")
  target_link_libraries(failures_sdl_game PRIVATE "${SONABEL_FAILPOINT_CORE_SDL}" "${SONABEL_FAILPOINT_KIT_SDL}"
    $<TARGET_PROPERTY:kit_sdl,INTERFACE_LINK_LIBRARIES> lame::mp3lame m)

  add_executable(test_failures_sdl
    "${CMAKE_SOURCE_DIR}/tests/failures/sdl/kit_failures_test.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/cycle_record.cpp"
    "${CMAKE_SOURCE_DIR}/tests/failures/failure_points.cpp")
  target_include_directories(test_failures_sdl PRIVATE src tests)
  target_compile_definitions(test_failures_sdl PRIVATE SONABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(test_failures_sdl PRIVATE test_support GTest::gtest_main)
  add_test(NAME failures_sdl_kit_sampled_places COMMAND test_failures_sdl)
  set_tests_properties(failures_sdl_kit_sampled_places PROPERTIES
    ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR};SONABEL_FAILURES_GAME=$<TARGET_FILE:failures_sdl_game>"
    TIMEOUT 900 LABELS failures)
  include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
  sonabel_test_plays(failures_sdl_kit_sampled_places)
endif()

# The failure loop: the game's library copied with its allocation and file
# calls sent to the test's injector (mark_game_objects.cmake), linked with
# the headless kit. Only this test executable links the copy.
set(SONABEL_FAILPOINT_CORE "${CMAKE_BINARY_DIR}/failpoints/libsonabel_core_failpoints.a")
add_custom_command(OUTPUT "${SONABEL_FAILPOINT_CORE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/failpoints"
  COMMAND "${CMAKE_COMMAND}" "-DIN=$<TARGET_FILE:sonabel_core>" "-DOUT=${SONABEL_FAILPOINT_CORE}"
          "-DNM=${CMAKE_NM}" "-DOBJCOPY=${CMAKE_OBJCOPY}"
          -P "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
  DEPENDS sonabel_core "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
  COMMENT "Marking the game's objects for the failure loop"
  VERBATIM)
add_custom_target(sonabel_core_failpoints DEPENDS "${SONABEL_FAILPOINT_CORE}")

file(GLOB SONABEL_FAILURE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/failures/*.cpp")
# The support sources are compiled in again: the shared support library
# brings the unmarked game with it.
add_executable(test_failures ${SONABEL_FAILURE_SOURCES} ${SONABEL_TEST_SUPPORT})
add_dependencies(test_failures sonabel_core_failpoints)
target_include_directories(test_failures PRIVATE src tests $<TARGET_PROPERTY:sonabel_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(test_failures PRIVATE SONABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(test_failures PROPERTIES LINK_DEPENDS "${SONABEL_FAILPOINT_CORE}")
target_link_libraries(test_failures PRIVATE "${SONABEL_FAILPOINT_CORE}" kit_headless
  GTest::gtest_main GTest::gmock lame::mp3lame m)
gtest_discover_tests(test_failures
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  PROPERTIES ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR}" TIMEOUT 1200
  DISCOVERY_TIMEOUT 60)

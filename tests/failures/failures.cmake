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
target_compile_definitions(test_failures PRIVATE SONABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(test_failures PROPERTIES LINK_DEPENDS "${SONABEL_FAILPOINT_CORE};${SONABEL_FAILPOINT_KIT}")
target_link_libraries(test_failures PRIVATE "${SONABEL_FAILPOINT_CORE}" "${SONABEL_FAILPOINT_KIT}"
  GTest::gtest_main GTest::gmock lame::mp3lame m)
gtest_discover_tests(test_failures
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  PROPERTIES ENVIRONMENT "SONABEL_RUN_DIR=${SONABEL_RUN_DIR}" TIMEOUT 1200 LABELS failures COST 50
  DISCOVERY_TIMEOUT 60)

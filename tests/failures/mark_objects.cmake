# The failure loop's marked copies of a library (mark_game_objects.cmake
# says what each PART marks), made in the build's failpoints folder.
include_guard(GLOBAL)

# sonabel_mark_for_failures(TARGET OUTPUT PART): OUTPUT, TARGET's archive
# marked as PART.
function(sonabel_mark_for_failures target output part)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/failpoints"
    COMMAND "${CMAKE_COMMAND}" "-DIN=$<TARGET_FILE:${target}>" "-DOUT=${output}" "-DPART=${part}"
            "-DNM=${CMAKE_NM}" "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DAR=${CMAKE_AR}"
            -P "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
    DEPENDS ${target} "${CMAKE_SOURCE_DIR}/tests/failures/mark_game_objects.cmake"
    COMMENT "Marking the ${part} objects for the failure loop"
    VERBATIM)
endfunction()

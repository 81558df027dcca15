# The failure loop's game for Windows (included by cmake/windows.cmake; built
# on request only, by the loop's test: tests/failures/failures.cmake). The
# Windows build's game library and kit are copied with their calls sent to
# the loop (mark_game_objects.cmake, PART core_win and kit_win) and linked
# with the real kit's driver (real_kit/cycle_game.cpp), the Windows API's
# failure points (api_points_win.cpp), the box closer and the dialog's
# answer.
set(failpoints_dir "${CMAKE_BINARY_DIR}/failpoints")
set(marked_core "${failpoints_dir}/libsonabel_core_win_failpoints.a")
set(marked_kit "${failpoints_dir}/libkit_win_failpoints.a")
include("${CMAKE_SOURCE_DIR}/tests/failures/mark_objects.cmake")
sonabel_mark_for_failures(sonabel_core "${marked_core}" core_win)
sonabel_mark_for_failures(kit_sdl "${marked_kit}" kit_win)
add_custom_target(failures_win_marked DEPENDS "${marked_core}" "${marked_kit}")

set(loop "${CMAKE_SOURCE_DIR}/tests/failures")
add_executable(failures_win_game EXCLUDE_FROM_ALL
  "${loop}/real_kit/cycle_game.cpp" "${loop}/cycle_script.cpp" "${loop}/failure_plan.cpp"
  "${loop}/win/api_points_win.cpp" "${loop}/win/box_closer_win.cpp" "${loop}/win/dialog_answer_win.cpp"
  "${CMAKE_SOURCE_DIR}/src/kit/win/sonabel.rc")
add_dependencies(failures_win_game failures_win_marked)
target_include_directories(failures_win_game PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
target_compile_definitions(failures_win_game PRIVATE SDL_MAIN_HANDLED)
set_target_properties(failures_win_game PROPERTIES LINK_DEPENDS "${marked_core};${marked_kit}"
  RUNTIME_OUTPUT_DIRECTORY "${failpoints_dir}")
target_link_libraries(failures_win_game PRIVATE "${marked_core}" "${marked_kit}"
  $<TARGET_PROPERTY:kit_sdl,INTERFACE_LINK_LIBRARIES> $<TARGET_PROPERTY:sonabel_core,INTERFACE_LINK_LIBRARIES>)
target_link_options(failures_win_game PRIVATE -static -static-libgcc -static-libstdc++)
add_custom_command(TARGET failures_win_game POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${SONABEL_LAME_DLL}" "${SONABEL_FRIBIDI_DLL}" "${failpoints_dir}/"
  VERBATIM)

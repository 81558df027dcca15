# Fails when a file of the game core includes a platform header instead of
# going through kit/kit.h.
file(GLOB_RECURSE core_files
  "${ROOT}/src/core/*" "${ROOT}/src/shell/*" "${ROOT}/src/music/*" "${ROOT}/src/analysis/*" "${ROOT}/src/field/*")
set(bad "")
foreach(f ${core_files})
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|SDL2/|fontconfig|windows\\.h|X11/|kit/platform\\.h|kit/sdl/|kit/headless/)")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "core files include platform headers:\n${bad}")
endif()
message(STATUS "core includes only kit/kit.h of the platform (${CMAKE_ARGC} args, checked ${ROOT})")

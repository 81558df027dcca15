# The libraries of the Windows and browser builds, from the prefix their
# dependency chain built (scripts/debian_source.sh), given as
# CMAKE_PREFIX_PATH: the SDL2 family and LAME as imported targets. The
# arguments are the names LAME's library may have in that prefix.
function(sonabel_import_chain_libraries)
  find_package(SDL2 CONFIG REQUIRED)
  # SDL2_image decodes PNG and JPEG with its own stb_image, yet its package
  # file asks for the libpng and libjpeg targets all the same: empty ones
  # answer it.
  foreach(target PNG::PNG JPEG::JPEG)
    if(NOT TARGET ${target})
      add_library(${target} INTERFACE IMPORTED)
    endif()
  endforeach()
  find_package(SDL2_image CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  find_package(SDL2_mixer CONFIG REQUIRED)
  find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)
  find_library(LAME_LIBRARY NAMES ${ARGN} REQUIRED)
  add_library(lame::mp3lame UNKNOWN IMPORTED)
  set_target_properties(lame::mp3lame PROPERTIES IMPORTED_LOCATION "${LAME_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LAME_INCLUDE_DIR}")
endfunction()

# The game's sources and the kit's folders, named once for every build: the
# native one (CMakeLists.txt), Windows (cmake/windows.cmake), the browser
# (cmake/web.cmake) and the fuzz targets (fuzz/CMakeLists.txt). Every build
# takes folders whole; a file added to one is in every build that takes it.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/game_arithmetic.cmake)
get_filename_component(SONABEL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Every .cpp of these folders of src/ into OUT.
function(sonabel_sources out)
  set(globs "")
  foreach(folder ${ARGN})
    list(APPEND globs "${SONABEL_ROOT}/src/${folder}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The game's rooms: everything but the platform, which they reach through
# kit/kit.h.
set(SONABEL_GAME_FOLDERS core shell music analysis field)

# The game's library TARGET, with the game's own arithmetic: every build
# makes it here, so none can leave that out (tests/check_layers.py looks).
function(sonabel_game_library target)
  sonabel_sources(sources ${SONABEL_GAME_FOLDERS})
  add_library(${target} STATIC ${sources})
  sonabel_game_arithmetic(${target})
  target_include_directories(${target} PUBLIC "${SONABEL_ROOT}/src")
endfunction()

# The real kit of a platform (linux, win, web): the shared rules, the SDL
# backend's shared part and the platform's folders (kit/platform.h).
set(SONABEL_KIT_FOLDERS_linux kit/common kit/sdl kit/sdl/input kit/linux kit/posix kit/desktop)
set(SONABEL_KIT_FOLDERS_win kit/common kit/sdl kit/sdl/input kit/win kit/desktop)
set(SONABEL_KIT_FOLDERS_web kit/common kit/sdl kit/sdl/input kit/web kit/posix)
function(sonabel_kit_sources out platform)
  if(NOT DEFINED SONABEL_KIT_FOLDERS_${platform})
    message(FATAL_ERROR "no kit for the platform '${platform}'")
  endif()
  sonabel_sources(sources ${SONABEL_KIT_FOLDERS_${platform}})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The real kit of a platform as the static library TARGET, which the game
# links; each build adds the libraries its platform links.
function(sonabel_kit_library target platform)
  sonabel_kit_sources(sources ${platform})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${SONABEL_ROOT}/src")
endfunction()

# The headless kit of the tests, the benchmarks and the fuzz targets on a
# platform (linux, win): its own folder and the shared rules, and of the
# platform's folders only the two files that need no SDL: how it creates
# and spells files, and the crash removal of the game's file.
set(SONABEL_HEADLESS_PLATFORM_linux kit/posix/files_posix.cpp kit/linux/crash_removal_linux.cpp)
set(SONABEL_HEADLESS_PLATFORM_win kit/win/files_win.cpp kit/win/crash_removal_win.cpp)
function(sonabel_headless_kit_sources out platform)
  sonabel_sources(sources kit/headless kit/common)
  foreach(file ${SONABEL_HEADLESS_PLATFORM_${platform}})
    list(APPEND sources "${SONABEL_ROOT}/src/${file}")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The headless kit of a platform as the static library TARGET.
function(sonabel_headless_kit_library target platform)
  sonabel_headless_kit_sources(sources ${platform})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${SONABEL_ROOT}/src")
endfunction()

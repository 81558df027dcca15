# Installing the game for every user of the machine:
#
#   cmake --build <build> && cmake --install <build> --prefix /usr/local
#
#   <prefix>/bin/sonabel                                 the launcher
#   <prefix>/lib/sonabel/sonabel                         the game itself
#   <prefix>/share/sonabel/                              its pictures, hit sound, demo songs
#   <prefix>/share/applications/sonabel.desktop          the menu entry
#   <prefix>/share/icons/hicolor/256x256/apps/sonabel.png
#   <prefix>/share/metainfo/org.example.sonabel.metainfo.xml   the software centres' listing
#   <prefix>/share/doc/sonabel/screenshots/              its screenshots
#
# The game works in its current folder, which the installed data folder is
# not (it is read-only); the launcher gives each player a folder of their own
# (packaging/sonabel.in). play.sh is not concerned: it runs the game in the
# build's run folder.

include(GNUInstallDirs)

# The Debian package (scripts/deb.sh) puts the game in Debian's places for
# games instead: /usr/games/sonabel, /usr/lib/games/sonabel/sonabel and
# /usr/share/games/sonabel/ (packaging/deb.cmake).
option(SONABEL_DEB "Install in Debian's places for games and package with CPack's DEB generator" OFF)

if(SONABEL_DEB)
  set(SONABEL_INSTALL_BIN_DIR "games")
  set(SONABEL_INSTALL_EXEC_DIR "lib/games/sonabel")
  set(SONABEL_INSTALL_DATA_DIR "share/games/sonabel")
else()
  set(SONABEL_INSTALL_BIN_DIR "${CMAKE_INSTALL_BINDIR}")
  set(SONABEL_INSTALL_EXEC_DIR "lib/sonabel")
  set(SONABEL_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/sonabel")
endif()

# ---- the launcher finds the game and its data relative to its own place
file(RELATIVE_PATH SONABEL_REL_EXEC "/prefix/${SONABEL_INSTALL_BIN_DIR}" "/prefix/${SONABEL_INSTALL_EXEC_DIR}/sonabel")
file(RELATIVE_PATH SONABEL_REL_DATA "/prefix/${SONABEL_INSTALL_BIN_DIR}" "/prefix/${SONABEL_INSTALL_DATA_DIR}")
configure_file(packaging/sonabel.in "${CMAKE_BINARY_DIR}/packaging/sonabel" @ONLY)

# ---- the icon, made from the title picture
set(SONABEL_ICON "${CMAKE_BINARY_DIR}/packaging/sonabel.png")
add_executable(make_icon packaging/make_icon.cpp)
target_link_libraries(make_icon PRIVATE PkgConfig::SDL2)
# A data maker: optimised and without the sanitizers of the test build.
set_property(TARGET make_icon PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
set_property(TARGET make_icon PROPERTY LINK_OPTIONS "")
set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
add_custom_command(
  OUTPUT "${SONABEL_ICON}"
  COMMAND "$<TARGET_FILE:make_icon>" "${SONABEL_RUN_DIR}/Resorce/TOP.png" "${SONABEL_ICON}"
  DEPENDS make_icon "${SONABEL_RUN_DIR}/Resorce/TOP.png"
  COMMENT "Making the desktop icon from the title picture"
  VERBATIM)
add_custom_target(sonabel_icon ALL DEPENDS "${SONABEL_ICON}")
if(TARGET game_data)
  add_dependencies(sonabel_icon game_data)
endif()

# ---- what is installed
install(PROGRAMS "${CMAKE_BINARY_DIR}/packaging/sonabel" DESTINATION "${SONABEL_INSTALL_BIN_DIR}")
install(TARGETS sonabel RUNTIME DESTINATION "${SONABEL_INSTALL_EXEC_DIR}")

# The game's data as the build makes it into the run folder (named one by one:
# the run folder also collects what play.sh's games leave there).
include(cmake/game_data_files.cmake)
install(FILES ${SONABEL_IMAGE_FILES} DESTINATION "${SONABEL_INSTALL_DATA_DIR}/Resorce")
install(FILES "${SONABEL_HIT_SOUND}" DESTINATION "${SONABEL_INSTALL_DATA_DIR}")
install(FILES "${SONABEL_DEMO_WAV}" "${SONABEL_DEMO_MP3}" DESTINATION "${SONABEL_INSTALL_DATA_DIR}/songs")

install(FILES packaging/sonabel.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${SONABEL_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
# What the software centres list of the game, and the screenshots it shows
# (beside the documentation: the data folder is linked whole into every
# player's folder, and these are no game data).
install(FILES packaging/org.example.sonabel.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES packaging/screenshots/play.png packaging/screenshots/title.png
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/sonabel/screenshots")

if(SONABEL_DEB)
  include(packaging/deb.cmake)
endif()

# ---- tests
if(SONABEL_TESTS)
  # The installed game played by a user who can't write the install.
  add_test(NAME install_plays_for_a_user
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/play_installed.sh" "${CMAKE_COMMAND}" "${CMAKE_BINARY_DIR}")
  # The launcher's folder of links: first start, upgrades, moves, the
  # player's own files.
  add_test(NAME install_launcher_links
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/launcher_links.sh" "${CMAKE_COMMAND}" "${CMAKE_BINARY_DIR}")
  # Each installs the build folder into a prefix of its own; the build
  # folder's install_manifest.txt is the one thing they share.
  set_tests_properties(install_plays_for_a_user install_launcher_links PROPERTIES
    TIMEOUT 400
    RESOURCE_LOCK install_manifest
    LABELS install)
  include("${CMAKE_SOURCE_DIR}/tests/schedule.cmake")
  sonabel_test_plays(install_plays_for_a_user)

  # The Debian package built, checked by lintian, installed by apt, played
  # by an ordinary user from the PATH and removed again. It installs a
  # package on the machine: run as root (CI), skipped otherwise, never beside
  # the other test of a package of that name (the lock sonabel_package).
  add_test(NAME deb_package_installs_plays_and_removes
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/deb_package.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(deb_package_installs_plays_and_removes PROPERTIES
    ENVIRONMENT "E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e"
    RESOURCE_LOCK sonabel_package
    TIMEOUT 2400
    LABELS install
    SKIP_RETURN_CODE 77)
  # Its own Release build first, then a play: the slots of a play, started
  # with the long builds.
  set_tests_properties(deb_package_installs_plays_and_removes PROPERTIES COST 850)
  sonabel_test_plays(deb_package_installs_plays_and_removes)
  # ... and it never touches a sonabel package that it did not install.
  add_test(NAME deb_package_leaves_an_installed_sonabel_alone
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/deb_package_leaves_others.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(deb_package_leaves_an_installed_sonabel_alone PROPERTIES
    RESOURCE_LOCK sonabel_package
    TIMEOUT 300
    LABELS install
    SKIP_RETURN_CODE 77)

  # The Windows desktop services compile (and link) with the mingw-w64 cross
  # compiler.
  add_test(NAME windows_desktop_cross_compiles
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/windows/cross_compile.sh" "${CMAKE_SOURCE_DIR}"
            "${CMAKE_BINARY_DIR}/windows")
  set_tests_properties(windows_desktop_cross_compiles PROPERTIES TIMEOUT 300 LABELS windows)
endif()

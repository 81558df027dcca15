# The Debian package, made by scripts/deb.sh from a Release build configured
# with -DSONABEL_DEB=ON (install.cmake then uses Debian's places for games):
#
#   /usr/games/sonabel                                   the launcher, on the PATH
#   /usr/lib/games/sonabel/sonabel                       the game itself
#   /usr/share/games/sonabel/                            its pictures, hit sound, demo songs
#   /usr/share/applications/sonabel.desktop              the menu entry
#   /usr/share/icons/hicolor/256x256/apps/sonabel.png    its icon
#   /usr/share/metainfo/org.example.sonabel.metainfo.xml the software centres' listing
#   /usr/share/doc/sonabel/screenshots/                  the listing's screenshots
#   /usr/share/man/man6/sonabel.6.gz                     the manual page
#   /usr/share/doc/sonabel/copyright, changelog.Debian.gz

# Directories of the package as Debian wants them, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# ---- the manual page and the changelog, compressed as Debian's tools do
# (-9, and -n: no name or time inside, so the same text gives the same file)
set(SONABEL_DEB_DIR "${CMAKE_BINARY_DIR}/packaging/deb")
set(SONABEL_DEB_COMPRESSED)
foreach(name sonabel.6 changelog.Debian)
  add_custom_command(
    OUTPUT "${SONABEL_DEB_DIR}/${name}.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${SONABEL_DEB_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/packaging/${name}" "${SONABEL_DEB_DIR}/${name}"
    COMMAND gzip -9nf "${SONABEL_DEB_DIR}/${name}"
    DEPENDS "${CMAKE_SOURCE_DIR}/packaging/${name}"
    COMMENT "Compressing ${name} for the Debian package"
    VERBATIM)
  list(APPEND SONABEL_DEB_COMPRESSED "${SONABEL_DEB_DIR}/${name}.gz")
endforeach()
add_custom_target(sonabel_deb_docs ALL DEPENDS ${SONABEL_DEB_COMPRESSED})

install(FILES "${SONABEL_DEB_DIR}/sonabel.6.gz" DESTINATION "share/man/man6")
install(FILES packaging/copyright "${SONABEL_DEB_DIR}/changelog.Debian.gz" DESTINATION "share/doc/sonabel")

# ---- the package
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sonabel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "1")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")          # sonabel_1.3-1_amd64.deb
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")            # as dpkg-deb does by default
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sonabel developers <sonabel@example.org>")
set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")

# The libraries come from the binary (dpkg-shlibdeps); the rest is what the
# game reads or starts at run time: a Japanese font for its texts (any will
# do, a mincho one for the song-title intro when there is one), a file dialog
# program, and the desktop's opener for the share page.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipaexfont-gothic | fonts-japanese-gothic, zenity | kdialog, xdg-utils")
# Faces for the song names in other scripts (Korean, Chinese, Thai, Arabic,
# emoji...) are recommended: the game runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-ipaexfont-mincho | fonts-japanese-mincho, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")

# The summary is what a package manager lists; the paragraphs below it are
# shown when a player looks closer.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bullet-dodging game in which your own music becomes the level")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"ソナベル (Sonabel) turns a song of your own into a level. Pick an MP3 or WAV
file: the game listens to it, turns its loud and quiet passages into
formations of bullets, and plays it while the bullets fly into the field
from the right. Steer your small ship through them with the arrow keys
until the music ends.

Five difficulties, from Movie, which only shows the bullets, to Extreme;
a score that is also your life gauge; a share page for your best plays.
Two demo songs are included for a first try.

Start it from the desktop's menu or with the command sonabel.")

include(CPack)

# The game's data files as the build makes them into the run folder
# (tools/tools.cmake) and installs them (install.cmake): the pictures in
# Resorce, the hit sound, and the demo songs in songs/.
include_guard(GLOBAL)

set(SONABEL_IMAGE_FILES)
foreach(name TOP BGI Bullet_RED Bullet_BLUE Bullet_GREEN Bullet_VIOLET Bullet Bullet2)
  list(APPEND SONABEL_IMAGE_FILES "${SONABEL_RUN_DIR}/Resorce/${name}.png")
endforeach()
set(SONABEL_HIT_SOUND "${SONABEL_RUN_DIR}/ピチューン効果音.wav")
set(SONABEL_DEMO_WAV "${SONABEL_RUN_DIR}/songs/demo_song.wav")
set(SONABEL_DEMO_MP3 "${SONABEL_RUN_DIR}/songs/demo_song.mp3")

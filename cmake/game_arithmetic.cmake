# A chart must not depend on the compiler that built the game: no a*b+c of
# the game's code is fused into a single rounding (clang and emscripten
# fuse within an expression by default, g++ in ISO mode does not). Every
# build of the game's code (desktop, Windows, web, fuzz) gets it through
# sonabel_game_library (cmake/sources.cmake); tests/check_layers.py fails
# when a build makes the game's library some other way.
function(sonabel_game_arithmetic target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()

// The music on the desktops (kit/platform.h): the mixer streams the song
// from its file on the disk, which holds no more of it than a window.
#include "kit/platform.h"

namespace kit::sdl {

int platform_music_open(const std::string&) { return 0; }
void platform_music_play(int, double) {}
bool platform_music_playing(int) { return false; }
void platform_music_stop(int) {}
void platform_music_volume(int, double) {}
void platform_music_close(int) {}

}  // namespace kit::sdl

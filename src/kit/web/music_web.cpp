// The music in the browser (kit/platform.h): the player's file plays through
// the browser's own media element (music_element.js), which streams and
// decodes it natively; the mixer's decoder would need the whole song in the
// tab's memory, and would read it through once more to learn its length.
#include "kit/platform.h"

#include <emscripten.h>

namespace {

// Waits until the browser knows the file's length, or that it cannot play it
// (then the file is whole in the tab for the mixer).
EM_ASYNC_JS(int, sonabel_music_open, (const char* file), {
    return await sonabelMusic.open(UTF8ToString(file));
});
EM_JS(void, sonabel_music_play, (int music, double volume), { sonabelMusic.play(music, volume); });
EM_JS(int, sonabel_music_playing, (int music), { return sonabelMusic.playing(music) ? 1 : 0; });
EM_JS(void, sonabel_music_stop, (int music), { sonabelMusic.stop(music); });
EM_JS(void, sonabel_music_volume, (int music, double volume), { sonabelMusic.volume(music, volume); });
EM_JS(void, sonabel_music_close, (int music), { sonabelMusic.close(music); });

}  // namespace

namespace kit::sdl {

int platform_music_open(const std::string& file) { return sonabel_music_open(file.c_str()); }
void platform_music_play(int music, double volume) { sonabel_music_play(music, volume); }
bool platform_music_playing(int music) { return sonabel_music_playing(music) != 0; }
void platform_music_stop(int music) { sonabel_music_stop(music); }
void platform_music_volume(int music, double volume) { sonabel_music_volume(music, volume); }
void platform_music_close(int music) { sonabel_music_close(music); }

}  // namespace kit::sdl

// The SDL kit's file opens through SDL's libraries (its pictures, sounds,
// music and faces), as failure points of the file kind: the real kit's
// marked objects call these instead (mark_game_objects.cmake, PART
// kit_sdl). A failed open answers as the library does when the file cannot
// be read: null, with SDL's error set.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "failures/failure_injector.h"

using failpoints::Kind;
using failpoints::reach;

extern "C" {

SDL_RWops* failpoint_SDL_RWFromFile(const char* file, const char* mode) {
    if (reach(Kind::FILE_OPERATION, "SDL_RWFromFile")) {
        SDL_SetError("Couldn't open %s (failure loop)", file);
        return nullptr;
    }
    return SDL_RWFromFile(file, mode);
}

SDL_Surface* failpoint_IMG_Load(const char* file) {
    if (reach(Kind::FILE_OPERATION, "IMG_Load")) {
        SDL_SetError("Couldn't open %s (failure loop)", file);
        return nullptr;
    }
    return IMG_Load(file);
}

Mix_Music* failpoint_Mix_LoadMUS(const char* file) {
    if (reach(Kind::FILE_OPERATION, "Mix_LoadMUS")) {
        SDL_SetError("Couldn't open %s (failure loop)", file);
        return nullptr;
    }
    return Mix_LoadMUS(file);
}

Mix_Chunk* failpoint_Mix_LoadWAV(const char* file) {
    if (reach(Kind::FILE_OPERATION, "Mix_LoadWAV")) {
        SDL_SetError("Couldn't open %s (failure loop)", file);
        return nullptr;
    }
    return Mix_LoadWAV(file);
}

TTF_Font* failpoint_TTF_OpenFontIndex(const char* file, int size, long index) {
    if (reach(Kind::FILE_OPERATION, "TTF_OpenFontIndex")) {
        SDL_SetError("Couldn't open %s (failure loop)", file);
        return nullptr;
    }
    return TTF_OpenFontIndex(file, size, index);
}

}  // extern "C"

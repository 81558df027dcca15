// Sounds through SDL_mixer. Short sounds (the hit sound) are decoded whole
// into a chunk when they are loaded; a sound loaded with N buffers plays on up
// to N mixer channels at once, and a further play restarts its oldest
// playback. Long sounds, the music, are streamed through the mixer's music
// channel instead: decoding a five-minute MP3 whole would cost about 0.4 s
// and 57 MB before the play could start, and the converter has decoded it
// once already. A streamed sound plays once at a time (a further play starts
// it again from the top) and only one streamed sound plays at a time; play,
// stop, the playing test and the volume behave as for a chunk. Where the
// platform plays the music itself (the browser, from the player's file:
// kit/platform.h), the mixer leaves a long sound to it.
//
// Without a sound device the mixer runs on SDL's dummy driver, which still
// plays in real time, so sounds end when they should. Should even that fail,
// sounds are silent: a WAV file then still "plays" for its length.
#include "kit/kit.h"
#include "kit/common/draw_rules.h"
#include "kit/platform.h"
#include "kit/sdl/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <new>
#include <unordered_map>

namespace kit::sdl {

// Files from this size on are streamed (the hit sound is a few kilobytes; a
// minute of music as MP3 about a megabyte).
constexpr long long STREAM_FROM_BYTES = 1 << 20;

struct Sound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;  // streamed instead of a chunk
    int platform_music = 0;      // or played by the platform (platform_music_open)
    int mixer_volume = MIX_MAX_VOLUME;
    int buffers = 1;
    std::deque<int> channels;  // playbacks, oldest first
    // Silent mode only: length of a WAV file and when its play ends.
    Uint64 length_ms = 0;
    Uint64 silent_end = 0;
};

struct SoundState {
    bool mixer_open = false;
    int channel_count = 0;
    std::unordered_map<int, Sound> sounds;
    int next_handle = 1;
    Mix_Music* streaming = nullptr;  // what the music channel was last told to play
};

static SoundState& ss() {
    static SoundState s;
    return s;
}

static bool try_open_mixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void open_sound() {
    SoundState& s = ss();
    if (s.mixer_open) return;
    Mix_Init(MIX_INIT_MP3);
    if (!try_open_mixer()) {
        std::fprintf(stderr, "kit: no sound device (%s); using the dummy sound driver\n", Mix_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!try_open_mixer()) {
            std::fprintf(stderr, "kit: no sound at all (%s); the game runs silently\n", Mix_GetError());
            return;
        }
    }
    s.mixer_open = true;
    s.channel_count = Mix_AllocateChannels(32);
}

// The music channel plays this streamed sound (and has not finished it).
static bool streams_now(const Sound& sound) {
    return sound.music && ss().streaming == sound.music && Mix_PlayingMusic();
}

static void halt_playbacks(Sound& sound) {
    if (sound.platform_music > 0) {
        platform_music_stop(sound.platform_music);
        return;
    }
    if (sound.music) {
        if (streams_now(sound)) Mix_HaltMusic();
        return;
    }
    for (int ch : sound.channels)
        if (Mix_GetChunk(ch) == sound.chunk) Mix_HaltChannel(ch);
    sound.channels.clear();
    sound.silent_end = 0;
}

static void free_sound(Sound& sound) {
    if (sound.platform_music > 0) platform_music_close(sound.platform_music);
    sound.platform_music = 0;
    if (sound.chunk) {
        halt_playbacks(sound);
        Mix_FreeChunk(sound.chunk);
    }
    if (sound.music) {
        halt_playbacks(sound);
        Mix_FreeMusic(sound.music);  // halts it too, should it still play
        if (ss().streaming == sound.music) ss().streaming = nullptr;
    }
    sound.chunk = nullptr;
    sound.music = nullptr;
}

// Forgets playbacks that have ended (or whose channel went to another sound).
static void drop_finished(Sound& sound) {
    std::erase_if(sound.channels,
                  [&](int ch) { return Mix_Playing(ch) == 0 || Mix_GetChunk(ch) != sound.chunk; });
}

static Sound* find(int handle) {
    auto it = ss().sounds.find(handle);
    return it == ss().sounds.end() ? nullptr : &it->second;
}

// Length of a WAV file in milliseconds, for silent mode.
static Uint64 wav_length_ms(const std::string& file) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &length)) return 0;
    SDL_FreeWAV(data);
    Uint64 bytes_per_second =
        static_cast<Uint64>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return bytes_per_second ? static_cast<Uint64>(length) * 1000 / bytes_per_second : 0;
}

bool mixer_open() { return ss().mixer_open; }

void shutdown_sound() {
    SoundState& s = ss();
    for (auto& [handle, sound] : s.sounds) free_sound(sound);
    s.sounds.clear();
    s.next_handle = 1;  // a new start hands out handles from 1 again
    if (s.mixer_open) Mix_CloseAudio();
    Mix_Quit();
    s.mixer_open = false;
    s.channel_count = 0;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int load_sound(const char* path, int buffers) try {
    SoundState& s = ss();
    if (!path) return -1;
    std::string file = native_path(path);
    Sound sound;
    sound.buffers = std::max(1, buffers);
    const bool long_sound = s.mixer_open && file_size(file.c_str()) >= STREAM_FROM_BYTES;
    if (long_sound) sound.platform_music = platform_music_open(file);
    if (sound.platform_music < 0) {
        std::fprintf(stderr, "kit: cannot load sound %s: no playable audio in the file\n", file.c_str());
        return -1;
    }
    if (sound.platform_music > 0) {
        // the platform's
    } else if (long_sound) {
        sound.music = Mix_LoadMUS(file.c_str());
        // The stream's decoder must know the file; a file it only guessed
        // at by its name plays nothing.
        if (sound.music && Mix_MusicDuration(sound.music) <= 0.0) {
            Mix_FreeMusic(sound.music);
            sound.music = nullptr;
            Mix_SetError("no playable audio in the file");
        }
        if (!sound.music) {
            std::fprintf(stderr, "kit: cannot load sound %s: %s\n", file.c_str(), Mix_GetError());
            return -1;
        }
    } else if (s.mixer_open) {
        sound.chunk = Mix_LoadWAV(file.c_str());
        if (!sound.chunk) {
            std::fprintf(stderr, "kit: cannot load sound %s: %s\n", file.c_str(), Mix_GetError());
            return -1;
        }
    } else {
        if (file_size(file.c_str()) < 0) return -1;
        sound.length_ms = wav_length_ms(file);
    }
    int handle = s.next_handle++;
    try {
        s.sounds[handle] = sound;
    } catch (const std::bad_alloc&) {
        free_sound(sound);
        return -1;
    }
    return handle;
} catch (const std::bad_alloc&) {
    return -1;  // no memory for the file's name
}

int play_sound(int handle) try {
    Sound* sound = find(handle);
    if (!sound) return -1;
    if (sound->platform_music > 0) {
        platform_music_play(sound->platform_music, static_cast<double>(sound->mixer_volume) / MIX_MAX_VOLUME);
        return 0;
    }
    if (sound->music) {
        // The music channel's volume is the sound's own while it plays.
        if (Mix_PlayMusic(sound->music, 0) != 0) return -1;
        Mix_VolumeMusic(sound->mixer_volume);
        ss().streaming = sound->music;
        return 0;
    }
    if (!sound->chunk) {
        sound->silent_end = SDL_GetTicks64() + sound->length_ms;
        return 0;
    }
    drop_finished(*sound);
    if (static_cast<int>(sound->channels.size()) >= sound->buffers) {
        // Every buffer busy: the oldest playback starts again from the top.
        int oldest = sound->channels.front();
        sound->channels.pop_front();
        Mix_HaltChannel(oldest);
    }
    int ch = Mix_PlayChannel(-1, sound->chunk, 0);
    if (ch < 0) {
        SoundState& s = ss();
        s.channel_count = Mix_AllocateChannels(s.channel_count + 16);
        ch = Mix_PlayChannel(-1, sound->chunk, 0);
    }
    if (ch < 0) return -1;
    try {
        sound->channels.push_back(ch);
    } catch (const std::bad_alloc&) {
        Mix_HaltChannel(ch);  // a playback the sound cannot keep track of
        return -1;
    }
    return 0;
} catch (const std::bad_alloc&) {
    return -1;
}

int sound_playing(int handle) {
    Sound* sound = find(handle);
    if (!sound) return -1;
    if (sound->platform_music > 0) return platform_music_playing(sound->platform_music) ? 1 : 0;
    if (sound->music) return streams_now(*sound) ? 1 : 0;
    if (!sound->chunk) return SDL_GetTicks64() < sound->silent_end ? 1 : 0;
    drop_finished(*sound);
    return sound->channels.empty() ? 0 : 1;
}

int stop_sound(int handle) {
    Sound* sound = find(handle);
    if (!sound) return -1;
    halt_playbacks(*sound);
    return 0;
}

int set_sound_volume(int handle, int volume) {
    Sound* sound = find(handle);
    if (!sound) return -1;
    int v = rules::volume(volume);
    sound->mixer_volume = (v * MIX_MAX_VOLUME + 127) / 255;
    if (sound->chunk) Mix_VolumeChunk(sound->chunk, sound->mixer_volume);
    if (streams_now(*sound)) Mix_VolumeMusic(sound->mixer_volume);
    if (sound->platform_music > 0)
        platform_music_volume(sound->platform_music, static_cast<double>(sound->mixer_volume) / MIX_MAX_VOLUME);
    return 0;
}

int delete_sound(int handle) {
    auto it = ss().sounds.find(handle);
    if (it == ss().sounds.end()) return -1;
    free_sound(it->second);
    ss().sounds.erase(it);
    return 0;
}

void delete_all_sounds() {
    for (auto& [handle, sound] : ss().sounds) free_sound(sound);
    ss().sounds.clear();
}

}  // namespace kit

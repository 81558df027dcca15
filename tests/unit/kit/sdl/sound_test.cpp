// Sounds on SDL's dummy sound driver, which plays in real time: handles,
// the end of a sound, playback buffers, stop and volume.
#include "sdl_fixture.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

using SoundTest = SdlKitTest;

// Polls until the sound stops, up to `limit_ms`. The time it took, or -1.
int ms_until_silent(int sound, int limit_ms) {
    int start = kit::clock_ms();
    while (kit::clock_ms() - start < limit_ms) {
        if (kit::sound_playing(sound) == 0) return kit::clock_ms() - start;
        kit::sleep_ms(5);
    }
    return -1;
}

TEST_F(SoundTest, RunsOnTheDummyDriverWithoutASoundDevice) {
    EXPECT_EQ(kit::sdl_test::audio_driver(), "dummy");
}

TEST_F(SoundTest, InvalidHandlesAnswerMinusOne) {
    for (int h : {-1, 0, 1, 99}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(kit::play_sound(h), -1);
        EXPECT_EQ(kit::sound_playing(h), -1);
        EXPECT_EQ(kit::stop_sound(h), -1);
        EXPECT_EQ(kit::set_sound_volume(h, 100), -1);
        EXPECT_EQ(kit::delete_sound(h), -1);
    }
    EXPECT_EQ(kit::load_sound(temp.file("missing.wav").c_str(), 1), -1);
    write_file(temp.file("noise.wav"), "RIFF....not a wave at all");
    EXPECT_EQ(kit::load_sound(temp.file("noise.wav").c_str(), 1), -1);
}

TEST_F(SoundTest, ShortSoundPlaysThenReportsItsEnd) {
    write_wav(temp.file("beep.wav"), 300);
    int beep = kit::load_sound(temp.file("beep.wav").c_str(), 3);
    ASSERT_EQ(beep, 1);
    EXPECT_EQ(kit::sound_playing(beep), 0);
    EXPECT_EQ(kit::set_sound_volume(beep, 50), 0);
    ASSERT_EQ(kit::play_sound(beep), 0);
    EXPECT_EQ(kit::sound_playing(beep), 1);
    int took = ms_until_silent(beep, 3000);
    EXPECT_GE(took, 150);  // it really played, not ended at once
    EXPECT_NE(took, -1) << "the sound never ended";

    // It plays again from the start, and stop ends it at once.
    ASSERT_EQ(kit::play_sound(beep), 0);
    EXPECT_EQ(kit::sound_playing(beep), 1);
    EXPECT_EQ(kit::stop_sound(beep), 0);
    EXPECT_EQ(kit::sound_playing(beep), 0);

    EXPECT_EQ(kit::delete_sound(beep), 0);
    EXPECT_EQ(kit::sound_playing(beep), -1);
    // Handles are not handed out again.
    EXPECT_EQ(kit::load_sound(temp.file("beep.wav").c_str(), 1), 2);
}

TEST_F(SoundTest, BuffersBoundTheSimultaneousPlaybacks) {
    write_wav(temp.file("long.wav"), 2000);
    write_wav(temp.file("other.wav"), 2000);
    int hit = kit::load_sound(temp.file("long.wav").c_str(), 3);
    int other = kit::load_sound(temp.file("other.wav").c_str(), 1);
    ASSERT_GE(hit, 1);
    ASSERT_GE(other, 1);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(kit::play_sound(hit), 0);
    EXPECT_EQ(Mix_Playing(-1), 3);  // three buffers: three at once, the oldest restarted
    ASSERT_EQ(kit::play_sound(other), 0);
    EXPECT_EQ(Mix_Playing(-1), 4);

    // Stopping one sound leaves the other playing.
    EXPECT_EQ(kit::stop_sound(hit), 0);
    EXPECT_EQ(kit::sound_playing(hit), 0);
    EXPECT_EQ(kit::sound_playing(other), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);

    kit::delete_all_sounds();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(kit::sound_playing(other), -1);
}

TEST_F(SoundTest, VolumeMapsOntoTheMixerScale) {
    write_wav(temp.file("beep.wav"), 100);
    int beep = kit::load_sound(temp.file("beep.wav").c_str(), 1);
    ASSERT_GE(beep, 1);
    ASSERT_EQ(kit::play_sound(beep), 0);
    Mix_Chunk* chunk = nullptr;
    for (int ch = 0; ch < Mix_AllocateChannels(-1) && !chunk; ++ch)
        if (Mix_Playing(ch)) chunk = Mix_GetChunk(ch);
    ASSERT_NE(chunk, nullptr);
    struct Case {
        int volume, mixer;
    };
    for (Case c : {Case{255, 128}, Case{0, 0}, Case{100, 50}, Case{50, 25}, Case{300, 128}, Case{-5, 0}}) {
        EXPECT_EQ(kit::set_sound_volume(beep, c.volume), 0);
        EXPECT_EQ(Mix_VolumeChunk(chunk, -1), c.mixer) << c.volume;
    }
}

// The music (a file of a megabyte or more) streams through the mixer's
// music channel rather than being decoded whole into a chunk; the game's
// play, stop, playing test and volume work on it as on any sound, and a hit
// sound plays over it.
TEST_F(SoundTest, MusicStreamsAndBehavesLikeAnySound) {
    write_wav(temp.file("song.wav"), 6500);  // 1.1 MB
    write_wav(temp.file("hit.wav"), 300);
    int music = kit::load_sound(temp.file("song.wav").c_str(), 3);
    int hit = kit::load_sound(temp.file("hit.wav").c_str(), 3);
    ASSERT_GE(music, 1);
    ASSERT_GE(hit, 1);
    EXPECT_EQ(kit::sound_playing(music), 0);
    EXPECT_EQ(kit::set_sound_volume(music, 100), 0);
    ASSERT_EQ(kit::play_sound(music), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0) << "the music took a chunk channel";
    EXPECT_EQ(Mix_VolumeMusic(-1), 50);
    EXPECT_EQ(kit::sound_playing(music), 1);

    ASSERT_EQ(kit::play_sound(hit), 0);
    EXPECT_EQ(kit::sound_playing(hit), 1);
    EXPECT_EQ(kit::sound_playing(music), 1);
    EXPECT_EQ(kit::set_sound_volume(music, 255), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);

    EXPECT_EQ(kit::stop_sound(music), 0);
    EXPECT_EQ(kit::sound_playing(music), 0);
    EXPECT_EQ(kit::sound_playing(hit), 1) << "stopping the music stopped the hit sound";

    // Played again it starts from the top, and reports its end.
    ASSERT_EQ(kit::play_sound(music), 0);
    EXPECT_EQ(kit::sound_playing(music), 1);
    int took = ms_until_silent(music, 30000);
    EXPECT_NE(took, -1) << "the music never ended";
    EXPECT_GE(took, 4000);

    ASSERT_EQ(kit::play_sound(music), 0);
    EXPECT_EQ(kit::delete_sound(music), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(kit::sound_playing(music), -1);
}

// A file the mixer cannot play gives no handle, streamed or not.
TEST_F(SoundTest, UnplayableFilesGiveNoHandle) {
    std::string junk(1536 * 1024, '\0');
    std::uint32_t noise = 99;
    for (char& c : junk) {
        noise = noise * 1664525u + 1013904223u;
        c = static_cast<char>(noise >> 24);
    }
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"noise.mp3", junk},
        {"noise.wav", junk},
        {"riff.wav", "RIFF\x24\x00\x18\x00WAVEjunk" + junk},
        {"short.mp3", junk.substr(0, 4000)},
        {"zeros.mp3", std::string(2 << 20, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(temp.file(c.name), c.bytes);
        EXPECT_EQ(kit::load_sound(temp.file(c.name).c_str(), 3), -1);
    }
}

}  // namespace

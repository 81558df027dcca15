// The music file choice: the dialog, MP3s turned into temporary WAV files in
// the current folder, WAV files read directly, and the files that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "music_test_util.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

// Drives the music choice in two steps: a path is queued as the dialog's answer and chosen, then
// prepare_music_file opens it, converting first if it is an MP3. The outcome is read from shared
// globals: chosen_path, music_file, data_offset, data_size and the song fields of game. Message
// boxes and waits come from the headless kit's records, and the files made from a listing of the
// current folder. The choice must come before the preparation, and a test that prepares several
// files closes music_file between them.
const char* const CANT_OPEN = "ファイルを開けません";
const char* const MSG3 = "音楽ファイルが対応していません。\nサンプリング周波数が違います。";

// The MP3 is built on the first call only; later calls return copies of the same bytes.
std::string song_mp3() {
    static const std::string mp3 = mp3_bytes(Mp3Spec{});
    return mp3;
}

// 2000 samples of 2 bytes each, so a reader must report 4000 bytes of data.
std::string song_wav() { return wav_bytes(std::vector<std::int16_t>(2000, 300)); }

// Files in the current folder, by name.
std::vector<std::string> files_here() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to compare equal to a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

class MusicChoice : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        fs::create_directory(dir / "music");
    }
    // Puts bytes at music/name and chooses it in the dialog.
    fs::path choose(const std::string& name, const std::string& bytes) {
        // The chosen file lies in music/, not in the current folder, so files_here() shows just
        // what the preparation itself left there.
        fs::path p = dir / "music" / name;
        write_file(p, bytes);
        choose_path(p);
        return p;
    }
};

TEST_F(MusicChoice, CancelChoosesNothing) {
    // No answer was queued, which the headless dialog treats as a cancel.
    EXPECT_FALSE(choose_music_file());
    EXPECT_EQ(chosen_path, nullptr);
    ASSERT_EQ(headless::dialog_calls().size(), 1u);
    const headless::DialogCall& call = headless::dialog_calls()[0];
    EXPECT_EQ(call.initial_path, "*.mp3");
    using Filter = std::pair<std::string, std::string>;
    EXPECT_EQ(call.filters, (std::vector<Filter>{{"mp3ファイル", "*.mp3"}, {"wavファイル", "*.wav"}}));
    EXPECT_EQ(call.selected_filter, 1);
    EXPECT_EQ(call.flags, 0x1808u);

    EXPECT_FALSE(prepare_music_file());
    EXPECT_EQ(music_file, nullptr);
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_FALSE(game.wav_is_temporary);
}

TEST_F(MusicChoice, AnMp3BecomesATemporaryWavInTheCurrentFolder) {
    fs::path p = choose("Song.mp3", song_mp3());
    ASSERT_NE(chosen_path, nullptr);
    EXPECT_EQ(std::string(chosen_path), p.string());

    ASSERT_TRUE(prepare_music_file());
    EXPECT_STREQ(game.song_name, "Song.mp3");
    // EXPECT_EQ compares the two addresses, not the text as EXPECT_STREQ does. "Song.mp3" has 8
    // bytes, so length minus 8 is where the name starts in the path.
    EXPECT_EQ(game.song_name, chosen_path + std::strlen(chosen_path) - 8) << "points into the chosen path";
    EXPECT_TRUE(game.wav_is_temporary);
    EXPECT_EQ(game.wav_path, "Song.wav");
    EXPECT_EQ(files_here(), std::vector<std::string>{"Song.wav"});
    EXPECT_FALSE(fs::exists(dir / "music" / "Song.wav"));
    EXPECT_EQ(headless::waited_ms(), 1000) << "one wait after the conversion";
    EXPECT_NE(music_file, nullptr);
    EXPECT_EQ(data_offset, 44);
    EXPECT_EQ(data_size, static_cast<std::int32_t>(fs::file_size(dir / "Song.wav") - 44));
    // One second of 16-bit stereo at 44100 Hz takes 44100 * 4 = 176400 bytes; the WAV must hold
    // more than half of that, 88200 bytes.
    EXPECT_GT(data_size, 44100 * 4 / 2);
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(MusicChoice, AWavIsReadDirectly) {
    choose("Song.wav", song_wav());
    ASSERT_TRUE(prepare_music_file());
    EXPECT_STREQ(game.song_name, "Song.wav");
    EXPECT_FALSE(game.wav_is_temporary);
    EXPECT_EQ(game.wav_path, "");
    EXPECT_TRUE(files_here().empty());
    EXPECT_EQ(headless::waited_ms(), 0);
    EXPECT_EQ(data_size, 4000);
}

TEST_F(MusicChoice, TheLastThreeLettersDecideInAnyCase) {
    struct Case {
        const char* chosen;
        bool is_mp3;
        const char* made;  // "" when read directly
    };
    // Just the last three letters are replaced and the rest keeps its case: "SONG.MP3" gives
    // "SONG.wav", and "Songmp3" gives "Songwav" without a dot. "Song.wave" ends in "ave", so it is
    // read directly.
    const std::vector<Case> cases = {
        {"Song.mp3", true, "Song.wav"},  {"Songmp3", true, "Songwav"},   {"SONG.MP3", true, "SONG.wav"},
        {"Song.Mp3", true, "Song.wav"},  {"song.mP3", true, "song.wav"}, {"SONG.WAV", false, ""},
        {"Song.wave", false, ""},        {"mp3", true, "wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A WAV left by the round before would occupy the name, and the next conversion to
        // "Song.wav" would become "Song (2).wav".
        for (const std::string& f : files_here()) fs::remove(dir / f);
        choose(c.chosen, c.is_mp3 ? song_mp3() : song_wav());
        EXPECT_TRUE(prepare_music_file()) << last_message();
        EXPECT_EQ(game.wav_is_temporary, c.is_mp3);
        if (c.is_mp3) {
            EXPECT_EQ(game.wav_path, c.made);
        }
        EXPECT_EQ(files_here(), c.is_mp3 ? std::vector<std::string>{c.made} : std::vector<std::string>{});
        // Closed here because the next round opens another file into the same global; fclose must
        // not be given a null pointer.
        if (music_file) std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(MusicChoice, APlayersOwnWavOfTheSameNameIsLeftAlone) {
    write_file(dir / "Song.wav", "my own recording");
    choose("Song.mp3", song_mp3());
    ASSERT_TRUE(prepare_music_file());
    // The number goes before the extension when the plain name is taken.
    EXPECT_EQ(game.wav_path, "Song (2).wav");
    EXPECT_TRUE(game.wav_is_temporary);
    EXPECT_EQ(read_file(dir / "Song.wav"), "my own recording");
    EXPECT_GT(data_size, 0);

    // The MP3 in the current folder itself, beside its own WAV.
    std::fclose(music_file);
    music_file = nullptr;
    write_file(dir / "Tune.mp3", song_mp3());
    write_file(dir / "Tune.wav", song_wav());
    // choose() would put the MP3 in music/; here it has to lie right beside its WAV.
    choose_path(dir / "Tune.mp3");
    ASSERT_TRUE(prepare_music_file());
    EXPECT_EQ(game.wav_path, "Tune (2).wav");
    EXPECT_EQ(read_file(dir / "Tune.wav"), song_wav());
}

TEST_F(MusicChoice, AConversionThatMadeNoFileFailsBackWithAMessage) {
    std::string id3_only = "ID3\x03";
    // The explicit length 6 keeps the zero bytes, which would otherwise end the string. They
    // complete the 10-byte ID3 header, whose last byte 0x14 gives a tag of 20 bytes: exactly the
    // x's, with no audio after them.
    id3_only += std::string("\0\0\0\0\0\x14", 6) + std::string(20, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""}, {"two bytes", "ab"}, {"only a tag", id3_only}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round expects exactly one message box and 1000 ms waited, so the records must start
        // afresh.
        headless::reset();
        // A file of the name the conversion would use is the player's: it must
        // be neither read nor removed.
        write_file(dir / "Empty.wav", song_wav());
        choose("Empty.mp3", c.bytes);
        // Keeps error output out of the test log; the captured text is dropped unchecked. A
        // capture must be ended before the next one starts.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(prepare_music_file());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(last_message(), CANT_OPEN);
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        EXPECT_EQ(headless::message_boxes()[0].caption, GAME_TITLE);
        EXPECT_EQ(headless::message_boxes()[0].flags, kit::MB_OK | kit::MB_ICONERROR);
        // The wait takes place even when the conversion produced nothing.
        EXPECT_EQ(headless::waited_ms(), 1000);
        EXPECT_FALSE(game.wav_is_temporary);
        EXPECT_EQ(game.wav_path, "");
        EXPECT_EQ(music_file, nullptr);
        EXPECT_EQ(files_here(), std::vector<std::string>{"Empty.wav"});
        EXPECT_EQ(read_file(dir / "Empty.wav"), song_wav());
    }
}

TEST_F(MusicChoice, AConvertedFileTheReaderRefusesIsStillTemporary) {
    // 48 kHz converts as it is and is then refused; text with no frame
    // header gives a WAV without a rate. Either way the WAV made is the
    // game's own, to be removed later.
    Mp3Spec spec;
    spec.rate = 48000;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {{"48 kHz", mp3_bytes(spec)},
                                     {"text", std::string(5000, 'a') + "not an mp3 at all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        for (const std::string& f : files_here()) fs::remove(dir / f);
        choose("Song.mp3", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(prepare_music_file());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(last_message(), MSG3);
        // Unlike a conversion that made no file, this failure keeps the flag and the path set,
        // since a WAV does exist on disk.
        EXPECT_TRUE(game.wav_is_temporary);
        EXPECT_EQ(game.wav_path, "Song.wav");
        EXPECT_TRUE(fs::exists(dir / "Song.wav"));
        EXPECT_EQ(music_file, nullptr);
    }
}

TEST_F(MusicChoice, LongNamesAndLongPathsWork) {
    // A name far beyond 99 bytes, in a folder whose path is beyond 260 bytes.
    fs::path deep = dir / "music";
    // Three nested folders of 100 a's, b's and c's add over 300 bytes, so the path passes 260
    // wherever the test folder lies.
    for (int i = 0; i < 3; ++i) deep /= std::string(100, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const std::string name = std::string(150, 'n') + ".mp3";
    write_file(deep / name, song_mp3());
    choose_path(deep / name);
    ASSERT_GT(std::strlen(chosen_path), 300u);
    ASSERT_TRUE(prepare_music_file()) << last_message();
    EXPECT_EQ(std::string(game.song_name), name);
    EXPECT_EQ(game.wav_path, std::string(150, 'n') + ".wav");
    EXPECT_TRUE(fs::exists(dir / game.wav_path));
}

TEST_F(MusicChoice, AChosenFileThatCannotBeReadEndsTheProgram) {
    choose_path(dir / "music" / "gone.wav");
    // EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test
    // run; the text is matched against the child's stderr.
    EXPECT_EXIT(prepare_music_file(), ::testing::ExitedWithCode(1), "読み取れていません");
}

}  // namespace

// MP3 to WAV conversion on MP3s made by libmp3lame's encoder, checked against
// a direct decode of the same bytes with the hip decoder.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <thread>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "music/mp3_to_wav.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "music_test_util.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace {

struct Decoded {
    std::vector<std::vector<short>> left, right;  // one entry per decoded frame
    int delay = -1, tail = -1;
    int channels = 0, rate = 0, framesize = 0;
};

// Every frame of the MP3, decoded in one go with the hip decoder.
Decoded direct_decode(const std::string& mp3) {
    Decoded d;
    hip_t hip = hip_decode_init();
    mp3data_struct info;
    std::memset(&info, 0, sizeof info);
    std::vector<unsigned char> bytes(mp3.begin(), mp3.end());
    std::vector<short> l(4096), r(4096);
    std::size_t length = bytes.size();
    // The decoder now and then asks for more input while it still holds
    // whole frames; only a few answers of 0 in a row mean the end.
    for (int zeros = 0; zeros < 4;) {
        int m = hip_decode1_headersB(hip, bytes.data(), length, l.data(), r.data(), &info, &d.delay, &d.tail);
        length = 0;
        if (m < 0) break;
        if (m == 0) {
            ++zeros;
            continue;
        }
        zeros = 0;
        d.left.emplace_back(l.begin(), l.begin() + m);
        d.right.emplace_back(r.begin(), r.begin() + m);
    }
    hip_decode_exit(hip);
    d.channels = info.stereo;
    d.rate = info.samplerate;
    d.framesize = info.framesize;
    return d;
}

// The WAV samples the game expects from those frames: the first skip samples
// per channel are dropped; the frame in which the music starts is written
// whole, its kept samples first, then what the buffer holds after them.
std::vector<std::int16_t> expected_samples(const Decoded& d, int skip) {
    std::vector<std::int16_t> out;
    for (std::size_t f = 0; f < d.left.size(); ++f) {
        std::vector<short> l = d.left[f], r = d.right[f];
        const int m = static_cast<int>(l.size());
        if (skip != 0) {
            if (m <= skip) {
                skip -= m;
                continue;
            }
            std::copy(d.left[f].begin() + skip, d.left[f].end(), l.begin());
            std::copy(d.right[f].begin() + skip, d.right[f].end(), r.begin());
            skip = 0;
        }
        for (int i = 0; i < d.framesize; ++i) {
            out.push_back(l[i]);
            if (d.channels == 2) out.push_back(r[i]);
        }
    }
    return out;
}

// Samples dropped at the start: the delay the stream's tag reports, else the
// LAME context's own, plus the decoder's 529.
int skip_for(const Decoded& d) {
    if (d.delay > -1) return d.delay + 529;
    lame_t context = lame_init();
    const int delay = lame_get_encoder_delay(context);
    lame_close(context);
    return delay + 529;
}

// The MP3 with another encoder delay written into its LAME tag.
std::string with_encoder_delay(std::string mp3, int delay) {
    const std::size_t at = mp3.find("LAME");
    EXPECT_NE(at, std::string::npos);
    auto* p = reinterpret_cast<unsigned char*>(mp3.data() + at + 21);
    p[0] = static_cast<unsigned char>(delay >> 4);
    p[1] = static_cast<unsigned char>(((delay & 15) << 4) | (p[1] & 15));
    return mp3;
}

class Mp3ToWav : public WorldTest {
protected:
    // Converts bytes saved as in.mp3 into out.wav; the WAV file's bytes, or
    // "" when none was made. stderr_text receives the diagnostics. A file of
    // the WAV's name is removed first unless keep_existing.
    std::string convert(const std::string& mp3, std::string* stderr_text = nullptr,
                        const char* wav_name = "out.wav", bool keep_existing = false) {
        write_file(dir / "in.mp3", mp3);
        if (!keep_existing) std::filesystem::remove(dir / wav_name);
        std::string made = "unset";
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_mp3_to_wav("in.mp3", wav_name, &made), 1);
        std::string err = testing::internal::GetCapturedStderr();
        if (stderr_text) *stderr_text = err;
        made_path = made;
        if (made.empty()) return "";
        return read_file(dir / made);
    }
    std::string made_path;
};

void expect_header(const std::string& wav, int channels, int rate, std::uint32_t data_bytes) {
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32_at(wav, 4), data_bytes + 36);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32_at(wav, 16), 16u);
    EXPECT_EQ(le16_at(wav, 20), 1);
    EXPECT_EQ(le16_at(wav, 22), channels);
    EXPECT_EQ(le32_at(wav, 24), static_cast<std::uint32_t>(rate));
    EXPECT_EQ(le32_at(wav, 28), static_cast<std::uint32_t>(rate * channels * 2));
    EXPECT_EQ(le16_at(wav, 32), channels * 2);
    EXPECT_EQ(le16_at(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32_at(wav, 40), data_bytes);
    EXPECT_EQ(wav.size(), 44u + data_bytes);
}

TEST_F(Mp3ToWav, StereoMonoAndOtherRatesKeepTheStreamsOwnFormat) {
    struct Case {
        const char* name;
        int rate, channels, kbps, seconds_x10, framesize;
    };
    const std::vector<Case> cases = {
        {"44.1 kHz stereo", 44100, 2, 128, 30, 1152},
        {"44.1 kHz mono", 44100, 1, 64, 30, 1152},
        {"48 kHz stereo", 48000, 2, 128, 15, 1152},
        {"MPEG-2 22.05 kHz", 22050, 2, 64, 30, 576},
        // no room for the encoder's tag in frames this small
        {"MPEG-2 24 kHz mono, untagged", 24000, 1, 32, 15, 576},
        // the whole file fits in the first two reads: the input ends before
        // the first chunk is decoded
        {"44.1 kHz mono, 12 KB", 44100, 1, 64, 15, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mp3Spec spec;
        spec.rate = c.rate;
        spec.channels = c.channels;
        spec.kbps = c.kbps;
        spec.seconds_x10 = c.seconds_x10;
        const std::string mp3 = mp3_bytes(spec);
        ASSERT_FALSE(mp3.empty());
        const Decoded d = direct_decode(mp3);
        ASSERT_EQ(d.framesize, c.framesize);
        ASSERT_EQ(d.channels, c.channels);

        std::string err;
        const std::string wav = convert(mp3, &err);
        EXPECT_EQ(err, "");
        ASSERT_EQ(made_path, "out.wav");
        // Every chunk adds a whole frame: 44 + frame size x channels x chunks x 2.
        const std::size_t frame_bytes = static_cast<std::size_t>(c.framesize) * c.channels * 2;
        ASSERT_EQ((wav.size() - 44) % frame_bytes, 0u);
        expect_header(wav, c.channels, c.rate, static_cast<std::uint32_t>(wav.size() - 44));
        // The whole stream, from the frame where the music starts to the last.
        const std::vector<std::int16_t> got = samples_of(wav, 44);
        EXPECT_EQ(got.size(), expected_samples(d, skip_for(d)).size());
        EXPECT_TRUE(got == expected_samples(d, skip_for(d)));
        EXPECT_GT(got.size(), static_cast<std::size_t>(c.rate * c.channels)) << "more than a second of music";
    }
}

TEST_F(Mp3ToWav, TheMusicStartsAfterTheEncoderAndDecoderDelay) {
    // A delay of 576 on 1152-sample frames: 1105 samples are dropped, the
    // first chunk keeps its last 47, then the same frame from position 47 on.
    const std::string mp3 = mp3_bytes(Mp3Spec{});
    const Decoded d = direct_decode(mp3);
    ASSERT_EQ(d.delay, 576);
    const std::vector<std::int16_t> got = samples_of(convert(mp3), 44);
    ASSERT_GE(got.size(), 2u * 1152);
    for (int i = 0; i < 47; ++i) {
        ASSERT_EQ(got[2 * i], d.left[0][1105 + i]) << i;
        ASSERT_EQ(got[2 * i + 1], d.right[0][1105 + i]) << i;
    }
    for (int i = 47; i < 1152; ++i) ASSERT_EQ(got[2 * i], d.left[0][i]) << i;
    EXPECT_EQ(got[2 * 1152], d.left[1][0]);

    // Without the encoder's tag the context's own delay (+ 529) is dropped
    // and nothing is taken off the end.
    Mp3Spec untagged;
    untagged.write_vbr_tag = false;
    const std::string plain = mp3_bytes(untagged);
    const Decoded pd = direct_decode(plain);
    ASSERT_EQ(pd.delay, -1);
    EXPECT_EQ(samples_of(convert(plain), 44), expected_samples(pd, skip_for(pd)));

    // A delay of 623 ends the skip exactly at the end of the first frame:
    // that frame is dropped whole and the second one written as it is.
    const std::string shifted = with_encoder_delay(mp3, 623);
    const Decoded sd = direct_decode(shifted);
    ASSERT_EQ(sd.delay, 623);
    const std::vector<std::int16_t> from_second = samples_of(convert(shifted), 44);
    ASSERT_GE(from_second.size(), 2u);
    EXPECT_EQ(from_second[0], sd.left[1][0]);
    EXPECT_EQ(from_second.size(), (sd.left.size() - 1) * 1152 * 2);
}

TEST_F(Mp3ToWav, AnId3v2TagIsSkippedWhateverItsSize) {
    const std::string mp3 = mp3_bytes(Mp3Spec{});
    const std::string bare = convert(mp3);
    ASSERT_GT(bare.size(), 44u);
    for (std::size_t size : {100u, 8182u, 8183u, 20000u}) {
        SCOPED_TRACE(size);
        std::string tag = "ID3\x03";
        tag += '\0';
        tag += '\0';
        tag += static_cast<char>((size >> 21) & 0x7F);
        tag += static_cast<char>((size >> 14) & 0x7F);
        tag += static_cast<char>((size >> 7) & 0x7F);
        tag += static_cast<char>(size & 0x7F);
        tag += std::string(size, '\xFF');  // frame-sync-like bytes the decoder must never see
        EXPECT_EQ(convert(tag + mp3), bare);
    }
}

TEST_F(Mp3ToWav, FilesThatCannotBeDecodedLeaveNoWav) {
    std::string id3_only = "ID3\x03";
    id3_only += std::string("\0\0\0\0\0\x14", 6) + std::string(20, 'x');
    std::string cut_tag = "ID3\x03";
    cut_tag += std::string("\0\0\0\0\x7F\x7F", 6) + std::string(50, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"0 bytes", "", "lametest: fread: "},
        {"1 byte", "\xFF", "lametest: too small file size"},
        {"3 bytes", "ID3", "lametest: too small file size"},
        {"a cut ID3 header", std::string("ID3\x03\0", 5), "lametest: fread: "},
        {"a tag and no frames", id3_only, "lametest: fread: "},
        {"a tag longer than the file", cut_tag, "lametest: fread: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        EXPECT_EQ(convert(c.bytes, &err), "");
        EXPECT_EQ(made_path, "");
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
        if (std::string(c.message).back() != ' ') {
            EXPECT_EQ(err, c.message) << "written without a line break";
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
    }
    // A missing MP3.
    std::string err;
    testing::internal::CaptureStderr();
    std::string made = "unset";
    decode_mp3_to_wav("missing.mp3", "out.wav", &made);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(made, "");
    EXPECT_EQ(err.rfind("lametest: fopen: ", 0), 0u) << err;
}

TEST_F(Mp3ToWav, RefusedWaveOutputLeavesAHeaderOnlyWav) {
    headless::refuse_wave_out(true);
    std::string err;
    const std::string wav = convert(mp3_bytes(Mp3Spec{}), &err);
    expect_header(wav, 2, 44100, 0);
    EXPECT_NE(err.find("lametest: init_wave_format_ex: wave_out_open: "
                       "The wave format is not supported by any PCM output device.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(headless::wave_out_prepared_now(), 0);
}

TEST_F(Mp3ToWav, WaveOutputIsOpenedPreparedAndReleased) {
    convert(mp3_bytes(Mp3Spec{}));
    EXPECT_EQ(headless::wave_out_open_count(), 1);
    EXPECT_EQ(headless::wave_out_close_count(), 1);
    EXPECT_EQ(headless::wave_out_prepared_now(), 0);
}

// Feeds an MP3 through a pipe named in.mp3 into a conversion to out.wav,
// and raises a console event once the conversion has written samples: as
// a Ctrl+C or a SIGTERM comes in the middle of converting a long song.
struct EventMidway {
    std::string made = "unset";
    std::string err;
    int answer = -1;         // what the converter's handler answered
    std::size_t fed = 0;     // MP3 bytes the conversion took before it stopped reading
};
EventMidway convert_with_event(const std::string& mp3, unsigned event) {
    EventMidway r;
    std::filesystem::remove("in.mp3");
    std::filesystem::remove("out.wav");
    if (mkfifo("in.mp3", 0600) != 0) {
        ADD_FAILURE() << "mkfifo";
        return r;
    }
    std::thread feeder([&] {
        // A conversion that stops reading closes the pipe: the writes then
        // fail (EPIPE) instead of ending the test process.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        int fd = open("in.mp3", O_WRONLY);
        if (fd < 0) return;
        auto feed = [&](std::size_t until) {
            while (r.fed < until) {
                ssize_t n = write(fd, mp3.data() + r.fed, until - r.fed);
                if (n <= 0) return false;
                r.fed += static_cast<std::size_t>(n);
            }
            return true;
        };
        if (feed(mp3.size() / 4)) {
            // Until samples have reached the file (generous: a busy machine).
            for (int i = 0; i < 6000 && kit::file_size("out.wav") <= 4096; ++i) usleep(5000);
            r.answer = headless::raise_console_ctrl(event);
            feed(mp3.size());
        }
        close(fd);
    });
    testing::internal::CaptureStderr();
    decode_mp3_to_wav("in.mp3", "out.wav", &r.made);
    r.err = testing::internal::GetCapturedStderr();
    feeder.join();
    std::filesystem::remove("in.mp3");
    return r;
}

TEST_F(Mp3ToWav, AConsoleEventStopsTheConversionUnderWayAndLeavesNoWav) {
    Mp3Spec long_song;
    long_song.seconds_x10 = 400;  // 640 KB: far more than the pipe holds
    const std::string mp3 = mp3_bytes(long_song);
    struct Case {
        const char* name;
        unsigned event;
        int answer;  // 1: the conversion took it; 0: it goes on to end the game
        const char* said;
    };
    const Case cases[] = {
        {"Ctrl+C", kit::CTRL_C_EVENT, 1, "Interrupted.\n"},
        {"SIGTERM, SIGHUP or the console closed", kit::CTRL_CLOSE_EVENT, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventMidway r = convert_with_event(mp3, c.event);
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.made, "");
        EXPECT_FALSE(std::filesystem::exists("out.wav"));
        EXPECT_LT(r.fed, mp3.size()) << "the conversion went on reading";
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(interrupted, 1);
    }
}

TEST_F(Mp3ToWav, CtrlCIsTheConversionsOnlyWhileItRuns) {
    // No handler is left behind: outside a conversion Ctrl+C is the game's.
    const std::string mp3 = mp3_bytes(Mp3Spec{});
    const std::string full = convert(mp3);
    ASSERT_GT(full.size(), 44u);
    EXPECT_EQ(headless::raise_console_ctrl(kit::CTRL_C_EVENT), 0);
    EXPECT_EQ(interrupted, 0);
    // Each conversion starts with the flag clear: a Ctrl+C that stopped an
    // earlier one does not cut the next one short.
    interrupted = 1;
    EXPECT_EQ(convert(mp3), full);
    EXPECT_EQ(interrupted, 0);
    // The handler takes Ctrl+C and the events that end the game, nothing else.
    EXPECT_EQ(on_console_ctrl(1), 0);  // Ctrl+Break: not the converter's
    EXPECT_EQ(interrupted, 0);
}

// In a child process: the file-size limit makes every write past it fail
// (EFBIG), as a full disk would, without filling any disk. Exits 0 when the
// conversion made no file and the music choice told the player.
[[noreturn]] void convert_under_size_limit(rlim_t limit, const std::filesystem::path& folder) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit fsize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fsize);
    std::string made = "unset";
    decode_mp3_to_wav("Song.mp3", "out.wav", &made);
    if (!made.empty() || std::filesystem::exists("out.wav")) std::exit(2);
    // Through the music choice: the message, and back to the title.
    choose_path(folder / "Song.mp3");
    if (prepare_music_file() || std::filesystem::exists("Song.wav")) std::exit(3);
    std::exit(last_message() == "ファイルを開けません" && !game.wav_is_temporary ? 0 : 4);
}

TEST_F(Mp3ToWav, AFailedWriteEndsTheConversionAsAFailure) {
    Mp3Spec spec;
    spec.seconds_x10 = 100;
    write_file(dir / "Song.mp3", mp3_bytes(spec));
    for (rlim_t limit : {rlim_t{30}, rlim_t{100000}}) {  // inside the header; inside the samples
        SCOPED_TRACE(limit);
        // (The limit holds for the child's standard error too: only the
        // start of the diagnostic gets through the smaller one.)
        EXPECT_EXIT(convert_under_size_limit(limit, dir), ::testing::ExitedWithCode(0), "lametest: fwrite");
    }
}

TEST_F(Mp3ToWav, TheFileEndsAtTheLargestWholeSampleFrameTheReaderTakes) {
    Mp3Spec mono_spec;
    mono_spec.channels = 1;
    mono_spec.kbps = 64;
    const std::string stereo = mp3_bytes(Mp3Spec{}), mono = mp3_bytes(mono_spec);
    const std::string whole_stereo = convert(stereo), whole_mono = convert(mono);
    ASSERT_GT(whole_stereo.size(), 44u + 20000);
    struct Case {
        const char* name;
        const std::string* mp3;
        const std::string* whole;
        int channels;
        long long limit;
        std::uint32_t kept;
    };
    const long long stereo_bytes = static_cast<long long>(whole_stereo.size()) - 44;
    const Case cases[] = {
        {"stereo, a limit on a frame edge", &stereo, &whole_stereo, 2, 20000, 20000},
        {"stereo, 3 bytes past a frame edge", &stereo, &whole_stereo, 2, 20003, 20000},
        {"mono, 1 byte past a frame edge", &mono, &whole_mono, 1, 20001, 20000},
        {"stereo, less than one chunk", &stereo, &whole_stereo, 2, 4607, 4604},
        {"stereo, exactly the whole song", &stereo, &whole_stereo, 2, stereo_bytes,
         static_cast<std::uint32_t>(stereo_bytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wav_data_limit = c.limit;
        std::string err;
        const std::string wav = convert(*c.mp3, &err);
        wav_data_limit = INT32_MAX;
        expect_header(wav, c.channels, 44100, c.kept);
        EXPECT_TRUE(wav.compare(44, std::string::npos, *c.whole, 44, c.kept) == 0) << "the song's first samples";
        EXPECT_EQ(err.find("lametest: fwrite"), std::string::npos) << err;
    }
}

TEST_F(Mp3ToWav, TheLargestFileTheConverterMayWriteIsReadWhole) {
    // The real limit: every byte the reader can take, in whole sample
    // frames, with both size fields inside 32 bits.
    ASSERT_EQ(wav_data_limit, INT32_MAX);
    struct Case {
        int channels;
        long long bytes;
    };
    for (const Case& c : {Case{1, 2147483646LL}, Case{2, 2147483644LL}}) {
        SCOPED_TRACE(c.channels);
        const long long bytes = largest_data_bytes(wav_data_limit, c.channels * 2);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_LE(bytes + 36, static_cast<long long>(UINT32_MAX));
        // Such a file, sparse (no disk filled), as the converter heads it.
        WavSpec spec;
        spec.channels = static_cast<std::uint16_t>(c.channels);
        spec.data_size_field = bytes;
        write_file(dir / "big.wav", wav_bytes(spec, ""));
        std::filesystem::resize_file(dir / "big.wav", static_cast<std::uintmax_t>(44 + bytes));
        choose_path(dir / "big.wav");
        ASSERT_TRUE(prepare_music_file());
        EXPECT_EQ(data_size, bytes) << "every sample is read";
        std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(Mp3ToWav, AnExistingFileIsNeverReplaced) {
    const std::string mp3 = mp3_bytes(Mp3Spec{});
    write_file(dir / "Song.wav", "the player's own file");
    write_file(dir / "Songwav", "another");
    convert(mp3, nullptr, "Song.wav", true);
    EXPECT_EQ(made_path, "Song (2).wav");
    convert(mp3, nullptr, "Song.wav", true);
    EXPECT_EQ(made_path, "Song (3).wav");
    convert(mp3, nullptr, "Songwav", true);
    EXPECT_EQ(made_path, "Songwav (2)");
    EXPECT_EQ(read_file(dir / "Song.wav"), "the player's own file");
    EXPECT_EQ(read_file(dir / "Songwav"), "another");
    EXPECT_EQ(read_file(dir / "Song (2).wav"), read_file(dir / "Song (3).wav"));
}

// Streams that made the decoder itself misbehave under the fuzzer (shifts
// of negative values in layer I, overflowing arithmetic on a Xing tag's
// counts): the game's conversion goes through each and leaves no file, a
// WAV whose header matches what it holds, or the bare header of a stream
// whose frames it never found.
TEST_F(Mp3ToWav, StreamsThatUpsetTheDecoderStillConvertCleanly) {
    const std::filesystem::path folder = std::filesystem::path(SONABEL_SOURCE_DIR) / "fuzz/regression/mp3_to_wav";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        const std::string wav = convert(read_file(entry.path()));
        if (made_path.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
            continue;
        }
        ASSERT_GE(wav.size(), 44u);
        const int channels = le16_at(wav, 22);
        if (channels == 0) {
            // No frame header was ever parsed: the header alone, which the
            // game's reader refuses.
            expect_header(wav, 0, 0, 0);
            continue;
        }
        ASSERT_TRUE(channels == 1 || channels == 2) << channels;
        const std::uint32_t data_bytes = le32_at(wav, 40);
        EXPECT_EQ(data_bytes % (2u * channels), 0u);
        expect_header(wav, channels, static_cast<int>(le32_at(wav, 24)), data_bytes);
    }
    EXPECT_GE(seen, 3);
}

TEST_F(Mp3ToWav, AWavThatCannotBeCreatedEndsTheProgram) {
    write_file(dir / "in.mp3", mp3_bytes(Mp3Spec{}));
    EXPECT_EXIT(decode_mp3_to_wav("in.mp3", "no-such-folder/out.wav"), ::testing::ExitedWithCode(1),
                "\\[エラー\\] ファイルをオープンできません");
}

}  // namespace

// Awkward music files, chosen on "Music Select" and taken through the whole
// road the game takes with them: the dialog's answer, a fresh chart block,
// the preparation (MP3 conversion, header check) and the analysis. Each file
// is either refused with its message, ends the program with its message, or
// becomes a chart with level values. Whatever happens, no file in the folder
// changes and none appears but the game's own temporary WAV, which goes again
// when the program ends.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "core/blocks.h"
#include "analysis/analysis.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "core/lifecycle.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

const std::string MSG1 = "音楽ファイルが対応していません。\nヘッダファイルでエラー。";
const std::string MSG3 = "音楽ファイルが対応していません。\nサンプリング周波数が違います。";
const std::string MSG4 = "音楽ファイルが対応していません。";
const std::string NO_WAV_MADE = "ファイルを開けません";
const std::string CANT_READ = "読み取れていません";
const std::string CANT_CREATE = "ファイルをオープンできません";
const std::string CONVERTER_CAPTION = "エラー";
constexpr unsigned ERROR_BOX = kit::MB_OK | kit::MB_ICONERROR;
constexpr int BLOCK = BLOCK_SAMPLES;

// ---- the music

// Stereo music whose loudness changes from block to block, exactly four
// analysis blocks long: any byte analysed beyond it would add a fifth block.
const std::vector<std::int16_t>& music_samples() {
    static const std::vector<std::int16_t> samples = [] {
        const double loudness[4] = {0.6, 0.08, 0.9, 0.3};
        std::vector<std::int16_t> v(4 * BLOCK);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double t = static_cast<double>(i / 2) / 44100.0;
            const double x = 0.7 * std::sin(2 * M_PI * 330 * t) + 0.3 * std::sin(2 * M_PI * 2250 * t + (i % 2));
            v[i] = static_cast<std::int16_t>(std::lround(loudness[i / BLOCK] * x * 30000));
        }
        return v;
    }();
    return samples;
}

std::string music_pcm() { return pcm_bytes(music_samples()); }
std::string plain_wav() { return wav_bytes(WavSpec{}, music_pcm()); }

// The music in a WAV file of the plain layout, changed as told.
std::function<std::string()> wav_of(std::function<void(WavSpec&)> change) {
    return [change] {
        WavSpec spec;
        change(spec);
        return wav_bytes(spec, music_pcm());
    };
}

// A LIST chunk as a tag editor writes it: INFO with one text entry
// ("ISFT" the software, "ICMT" a comment).
std::string list_chunk(const std::string& entry, const std::string& text) {
    return riff_chunk("LIST", "INFO" + riff_chunk(entry, text + '\0'));
}

// A tone as an MP3 (one second unless told), encoded once per format.
std::string mp3_of(int rate, int channels, int seconds = 1) {
    static std::map<std::tuple<int, int, int>, std::string> made;
    std::string& mp3 = made[{rate, channels, seconds}];
    if (mp3.empty()) {
        Mp3Spec spec;
        spec.rate = rate;
        spec.channels = channels;
        spec.seconds_x10 = 10 * seconds;
        spec.amplitude = 0.6;
        mp3 = mp3_bytes(spec);
    }
    return mp3;
}
std::string song_mp3() { return mp3_of(44100, 2); }

// An MP3 behind an ID3v2 tag header that claims far more than the file holds.
std::string mp3_with_overlong_tag() {
    std::string tag = "ID3\x03";
    tag += std::string("\0\0", 2);
    tag += std::string("\x7F\x7F\x7F\x7F", 4);  // 256 MB of tag
    return tag + song_mp3();
}

// ---- the folder

struct Entry {
    bool folder = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
};
using Snapshot = std::map<std::string, Entry>;

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Every file and folder under root: names, sizes and a hash of the contents.
Snapshot snapshot(const fs::path& root) {
    Snapshot s;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        Entry e;
        e.folder = it->is_directory();
        if (!e.folder) {
            const std::string bytes = read_file(it->path());
            e.size = bytes.size();
            e.hash = fnv1a(bytes);
        }
        s[fs::relative(it->path(), root).string()] = e;
    }
    return s;
}

// One line per entry, so a difference reads as names.
std::string describe(const Snapshot& s) {
    std::ostringstream out;
    for (const auto& [name, e] : s) {
        out << name;
        if (e.folder)
            out << "/\n";
        else
            out << " " << e.size << " bytes #" << std::hex << e.hash << std::dec << "\n";
    }
    return out.str();
}

// Puts write permission back everywhere under root, so it can be cleaned up.
void make_writable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

// ---- what an analysis leaves

struct Summary {
    std::int32_t data_size = 0;
    double peak = 0;
    std::vector<std::string> chart;  // one line per record
    std::vector<int> levels;
};

Summary summarize() {
    Summary s;
    s.data_size = data_size;
    s.peak = peak_level;
    for (int i = 0; i < game.ene_count; ++i) {
        const Bullet& b = game.ene[i];
        char line[200];
        std::snprintf(line, sizeof line, "kind %d time %a at %a,%a angle %a speed %a redirect %d", b.initial_kind,
                      static_cast<double>(b.initial_time), static_cast<double>(b.initial_x),
                      static_cast<double>(b.initial_y), static_cast<double>(b.initial_angle),
                      static_cast<double>(b.speed), b.initial_redirect);
        s.chart.push_back(line);
    }
    s.levels.assign(game.bar_levels.begin(), game.bar_levels.begin() + game.bar_count);
    return s;
}

// "" when both lists are equal, else where they first part (long charts
// would bury the difference).
template <typename T>
std::string first_difference(const std::vector<T>& got, const std::vector<T>& expected) {
    std::ostringstream out;
    std::size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
    if (i == got.size() && i == expected.size()) return "";
    out << got.size() << " entries against " << expected.size() << "; first difference at " << i << ": ";
    if (i < got.size()) out << got[i];
    out << " instead of ";
    if (i < expected.size()) out << expected[i];
    return out.str();
}

// "Music Select" as the game runs it: a fresh block for 10,000 records, the
// dialog's answer, then the analysis. The analysis's result.
bool choose_and_analyze(const fs::path& chosen) {
    std::free(game.ene);
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * CHART_START_RECORDS));
    if (!game.ene) return false;
    headless::queue_dialog_answer(chosen.string());
    if (!choose_music_file()) return false;
    return analyze_music();
}

std::uint32_t le32_at(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}
std::uint16_t le16_at(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// ---- the program's end

// Escapes a text for the death tests' regular expressions.
std::string regex_quote(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// At the exit of a death test's child: the message boxes it showed, one per
// line, for the parent to match.
void print_boxes_at_exit() {
    for (const headless::MessageBoxCall& box : headless::message_boxes())
        std::fprintf(stderr, "box<%s|%s|%u>\n", box.caption.c_str(), box.text.c_str(), box.flags);
}

// Root writes into any folder whatever its mode, and reads any file. Inside
// the child of a death test the rights are given up for good: the row then
// runs as an ordinary player ("nobody") would.
void become_ordinary_player() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        std::perror("giving up root");
        std::_Exit(3);
    }
    // Changing the user makes the process undumpable; the leak checker at
    // exit needs to inspect it.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

// Whether "nobody" can reach the test folder at all (every folder above it
// must be searchable by others).
bool others_can_reach(const fs::path& folder) {
    for (fs::path p = folder.parent_path(); !p.empty(); p = p.parent_path()) {
        struct stat st;
        if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
        if (p == p.root_path()) break;
    }
    return true;
}

// ---- the table

enum class Outcome {
    ANALYSED,  // true, a chart, level values, the chosen file as the music
    REFUSED,   // false after one message box
    EXITS,     // a message box, then exit status 1
};

enum class Setup {
    NONE,
    PLAYERS_SONG_WAV,  // the player's own Song.wav lies in the current folder
    READ_ONLY_FOLDER,  // the current folder can't be written
    UNREADABLE_FILE,   // the chosen file can't be read
};

struct Row {
    const char* id = "";
    std::string name = "";              // the chosen file's name (in the folder "music")
    std::function<std::string()> bytes = {};
    Outcome outcome = Outcome::ANALYSED;
    std::string message = "";           // REFUSED, EXITS: the message box's text
    std::string caption = GAME_TITLE;
    unsigned flags = ERROR_BOX;
    std::string temporary = "";         // the WAV the conversion makes ("" none)
    int temporary_rate = 44100;         // its format, when made
    int temporary_channels = 2;
    double temporary_seconds = 1.0;     // its length (0: not looked at)
    // ANALYSED: a file of this name and content, analysed on its own in an
    // empty folder, gives the very same chart and level values.
    std::string reference_name = "";
    std::function<std::string()> reference_bytes = {};
    std::string diagnostic = "";        // on standard error ("" not looked at)
    long samples_at = 0;                // ANALYSED: where the samples start (0: not looked at)
    Setup setup = Setup::NONE;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.id; }

std::vector<Row> rows() {
    auto bytes = [](std::string b) { return [b] { return b; }; };
    auto wav_prefix = [](std::size_t n) { return [n] { return plain_wav().substr(0, n); }; };
    const std::string name200 = std::string(196, 'n') + ".mp3";
    const std::string wav200 = std::string(196, 'n') + ".wav";
    std::vector<Row> r;

    // Too short to be anything. A WAV shorter than its header is checked as
    // if the missing bytes were zero.
    r.push_back({.id = "EmptyWav", .name = "Empty.wav", .bytes = bytes(""), .outcome = Outcome::REFUSED,
                 .message = MSG1});
    for (int n = 1; n <= 3; ++n) {
        static const char* ids[] = {"", "OneByteWav", "TwoBytesWav", "ThreeBytesWav"};
        r.push_back({.id = ids[n], .name = "Short.wav", .bytes = wav_prefix(n), .outcome = Outcome::REFUSED,
                     .message = MSG1});
    }
    // The rate field is missing, so it reads as 0 Hz.
    r.push_back({.id = "HeaderCutAfter20Bytes", .name = "Cut.wav", .bytes = wav_prefix(20),
                 .outcome = Outcome::REFUSED, .message = MSG3});
    // An MP3 too short to decode makes no WAV file: the game says so and
    // goes back to the title.
    r.push_back({.id = "EmptyMp3", .name = "Empty.mp3", .bytes = bytes(""), .outcome = Outcome::REFUSED,
                 .message = NO_WAV_MADE, .diagnostic = "lametest: fread"});
    for (int n = 1; n <= 3; ++n) {
        static const char* ids[] = {"", "OneByteMp3", "TwoBytesMp3", "ThreeBytesMp3"};
        r.push_back({.id = ids[n], .name = "Short.mp3", .bytes = bytes(std::string("ID3", n)),
                     .outcome = Outcome::REFUSED, .message = NO_WAV_MADE,
                     .diagnostic = "lametest: too small file size"});
    }
    r.push_back({.id = "Id3TagLongerThanTheFile", .name = "Tagged.mp3", .bytes = mp3_with_overlong_tag,
                 .outcome = Outcome::REFUSED, .message = NO_WAV_MADE, .diagnostic = "lametest: fread"});

    // WAV formats the analysis can't use.
    r.push_back({.id = "Wav48kHz", .name = "Hi.wav", .bytes = wav_of([](WavSpec& s) { s.rate = 48000; }),
                 .outcome = Outcome::REFUSED, .message = MSG3});
    r.push_back({.id = "Wav22kHz", .name = "Lo.wav", .bytes = wav_of([](WavSpec& s) { s.rate = 22050; }),
                 .outcome = Outcome::REFUSED, .message = MSG3});
    r.push_back({.id = "Wav8Bit", .name = "Eight.wav", .bytes = wav_of([](WavSpec& s) { s.bits = 8; }),
                 .outcome = Outcome::REFUSED, .message = MSG4});
    r.push_back({.id = "Wav24Bit", .name = "Deep.wav", .bytes = wav_of([](WavSpec& s) { s.bits = 24; }),
                 .outcome = Outcome::REFUSED, .message = MSG4});

    // WAV layouts that hold the same 16-bit 44.1 kHz music as the plain file:
    // the same chart and the same level values.
    r.push_back({.id = "WavFormatExtensible", .name = "Ext.wav",
                 .bytes = [] { return riff_wave(riff_chunk("fmt ", extensible_fmt_body(44100, 2, 16)) +
                                                riff_chunk("data", music_pcm())); },
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav,
                 .samples_at = 68});
    // A 36-byte LIST: "data" at 72.
    r.push_back({.id = "ListBeforeDataAtAMultipleOf4", .name = "Tagged.wav",
                 .bytes = wav_of([](WavSpec& s) { s.chunks_before_data = list_chunk("ISFT", "Tag editor 2.01"); }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav,
                 .samples_at = 80});
    // ffmpeg's own 26-byte LIST/INFO: "data" stands at 70, off the 4-byte grid.
    r.push_back({.id = "ListBeforeDataAt70", .name = "Ffmpeg.wav",
                 .bytes = wav_of([](WavSpec& s) { s.chunks_before_data = list_chunk("ISFT", "Lavf58.76.100"); }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav,
                 .samples_at = 78});
    // A tag comment holding the word "metadata", its "data" on the 4-byte
    // grid at 64: the samples are still those of the real data chunk at 80.
    r.push_back({.id = "ListWithTheWordDataBeforeData", .name = "Comment.wav",
                 .bytes = wav_of([](WavSpec& s) { s.chunks_before_data = list_chunk("ICMT", "mix metadata v2"); }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav,
                 .samples_at = 80});
    r.push_back({.id = "ListAfterData", .name = "Trailer.wav",
                 .bytes = wav_of([](WavSpec& s) { s.chunks_after_data = list_chunk("ISFT", "Tag editor 2.0"); }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav});
    r.push_back({.id = "DataSizeBeyondTheFile", .name = "Cut.wav",
                 .bytes = wav_of([](WavSpec& s) { s.data_size_field = 4 * BLOCK * 2 + 100000; }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav});
    r.push_back({.id = "DataSizeFFFFFFFF", .name = "Stream.wav",
                 .bytes = wav_of([](WavSpec& s) { s.data_size_field = 0xFFFFFFFFll; }),
                 .outcome = Outcome::ANALYSED, .reference_name = "Plain.wav", .reference_bytes = plain_wav});
    r.push_back({.id = "UpperCaseWav", .name = "SONG.WAV", .bytes = plain_wav, .outcome = Outcome::ANALYSED,
                 .reference_name = "Plain.wav", .reference_bytes = plain_wav});

    // MP3s. A text file has no frame header: it converts to a WAV with no
    // rate, which the header check refuses; the WAV is still the game's.
    r.push_back({.id = "TextNamedMp3", .name = "Notes.mp3",
                 .bytes = bytes("These are my notes, not music.\nSecond line.\n"), .outcome = Outcome::REFUSED,
                 .message = MSG3, .temporary = "Notes.wav", .temporary_rate = 0, .temporary_channels = 0,
                 .temporary_seconds = 0});
    // Three seconds, so that its loud blocks make a chart.
    r.push_back({.id = "Mp3Mono", .name = "Mono.mp3", .bytes = [] { return mp3_of(44100, 1, 3); },
                 .outcome = Outcome::ANALYSED, .temporary = "Mono.wav", .temporary_channels = 1,
                 .temporary_seconds = 3.0});
    r.push_back({.id = "Mp3Mpeg2At22kHz", .name = "Low.mp3", .bytes = [] { return mp3_of(22050, 2); },
                 .outcome = Outcome::REFUSED, .message = MSG3, .temporary = "Low.wav", .temporary_rate = 22050});
    r.push_back({.id = "Mp3Mpeg2At24kHz", .name = "Low.mp3", .bytes = [] { return mp3_of(24000, 2); },
                 .outcome = Outcome::REFUSED, .message = MSG3, .temporary = "Low.wav", .temporary_rate = 24000});
    r.push_back({.id = "Mp3At48kHz", .name = "Hi.mp3", .bytes = [] { return mp3_of(48000, 2); },
                 .outcome = Outcome::REFUSED, .message = MSG3, .temporary = "Hi.wav", .temporary_rate = 48000});
    r.push_back({.id = "UpperCaseMp3", .name = "SONG.MP3", .bytes = song_mp3, .outcome = Outcome::ANALYSED,
                 .temporary = "SONG.wav", .reference_name = "Song.mp3", .reference_bytes = song_mp3});

    // Names: the music is the same whatever the file is called.
    r.push_back({.id = "NameWithQuotes", .name = "Say \"Hi\" it's.mp3", .bytes = song_mp3,
                 .outcome = Outcome::ANALYSED, .temporary = "Say \"Hi\" it's.wav", .reference_name = "Song.mp3",
                 .reference_bytes = song_mp3});
    r.push_back({.id = "NameWithALineBreak", .name = "Two\nLines.mp3", .bytes = song_mp3,
                 .outcome = Outcome::ANALYSED, .temporary = "Two\nLines.wav", .reference_name = "Song.mp3",
                 .reference_bytes = song_mp3});
    r.push_back({.id = "JapaneseName", .name = "夜明けの歌.mp3", .bytes = song_mp3, .outcome = Outcome::ANALYSED,
                 .temporary = "夜明けの歌.wav", .reference_name = "Song.mp3", .reference_bytes = song_mp3});
    // Markup in a name ("</script>" can't be a file name here: '/' separates
    // folders, so the closing tag is written without it).
    r.push_back({.id = "NameWithMarkup", .name = "<script>alert(1)<script>.mp3", .bytes = song_mp3,
                 .outcome = Outcome::ANALYSED, .temporary = "<script>alert(1)<script>.wav",
                 .reference_name = "Song.mp3", .reference_bytes = song_mp3});
    r.push_back({.id = "Name200Bytes", .name = name200, .bytes = song_mp3, .outcome = Outcome::ANALYSED,
                 .temporary = wav200, .reference_name = "Song.mp3", .reference_bytes = song_mp3});

    // The player's own Song.wav beside: left alone, the conversion takes a
    // name of its own.
    r.push_back({.id = "PlayersOwnSongWavIsKept", .name = "Song.mp3", .bytes = song_mp3,
                 .outcome = Outcome::ANALYSED, .temporary = "Song (2).wav", .reference_name = "Song.mp3",
                 .reference_bytes = song_mp3, .setup = Setup::PLAYERS_SONG_WAV});

    // The ends of the program.
    r.push_back({.id = "ReadOnlyCurrentFolder", .name = "Song.mp3", .bytes = song_mp3, .outcome = Outcome::EXITS,
                 .message = CANT_CREATE, .caption = CONVERTER_CAPTION, .flags = kit::MB_OK,
                 .setup = Setup::READ_ONLY_FOLDER});
    r.push_back({.id = "UnreadableFile", .name = "Locked.wav", .bytes = plain_wav, .outcome = Outcome::EXITS,
                 .message = CANT_READ, .setup = Setup::UNREADABLE_FILE});
    return r;
}

// ---- the test

class BadInput : public WorldTest, public ::testing::WithParamInterface<Row> {
protected:
    void TearDown() override {
        make_writable(dir);
        WorldTest::TearDown();
    }

    // The reference file analysed alone in an empty folder of its own.
    Summary analyze_reference(const Row& row) {
        const fs::path scratch = dir / "reference";
        fs::create_directory(scratch);
        fs::current_path(scratch);
        write_file(scratch / row.reference_name, row.reference_bytes());
        testing::internal::CaptureStderr();
        const bool analysed = choose_and_analyze(scratch / row.reference_name);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(analysed) << "the reference " << row.reference_name;
        Summary s = summarize();
        fs::current_path(dir);
        fs::remove_all(scratch);
        reset_world();
        return s;
    }

    void check_temporary_wav(const Row& row) {
        const std::string wav = read_file(dir / game.wav_path);
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(le32_at(wav, 4), wav.size() - 8);
        EXPECT_EQ(le32_at(wav, 40), wav.size() - 44);
        EXPECT_EQ(static_cast<int>(le32_at(wav, 24)), row.temporary_rate);
        EXPECT_EQ(le16_at(wav, 22), row.temporary_channels);
        if (row.temporary_seconds > 0) {
            // Whole frames of the decoded music: about the MP3's length.
            const double seconds = (wav.size() - 44.0) / (2.0 * row.temporary_channels) / row.temporary_rate;
            EXPECT_NEAR(seconds, row.temporary_seconds, 0.08);
        }
    }

    void run_fatal_row(const Row& row, const fs::path& chosen, const Snapshot& before) {
        const bool root = geteuid() == 0;
        if (root && !others_can_reach(dir)) {
            GTEST_SKIP() << "an ordinary user can't reach " << dir << ", so the row can't run without root";
        }
        if (row.setup == Setup::READ_ONLY_FOLDER) {
            fs::permissions(chosen, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            const auto read_and_enter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
            fs::permissions(dir / "music", read_and_enter);
            fs::permissions(dir, read_and_enter);
            if (!root && access(dir.c_str(), W_OK) == 0) {
                GTEST_SKIP() << "this user may write into a read-only folder";
            }
        } else {
            fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
            fs::permissions(dir / "music", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
            fs::permissions(chosen, fs::perms::none);
            if (!root && access(chosen.c_str(), R_OK) == 0) {
                GTEST_SKIP() << "this user may read a file without read permission";
            }
        }

        const std::string box = "box<" + row.caption + "|" + row.message + "|" + std::to_string(row.flags) + ">";
        EXPECT_EXIT(
            {
                become_ordinary_player();
                std::atexit(print_boxes_at_exit);
                choose_and_analyze(chosen);
                std::fprintf(stderr, "the analysis came back\n");
            },
            ::testing::ExitedWithCode(1), regex_quote(box));

        make_writable(dir);
        EXPECT_EQ(describe(snapshot(dir)), describe(before)) << "nothing made or changed";
    }
};

TEST_P(BadInput, ChosenOnMusicSelect) {
    const Row& row = GetParam();
    Summary expected;
    if (row.reference_bytes) {
        expected = analyze_reference(row);
        ASSERT_GT(expected.chart.size(), 0u) << "the reference music makes a chart";
    }

    fs::create_directory(dir / "music");
    const fs::path chosen = dir / "music" / row.name;
    write_file(chosen, row.bytes());
    const std::string players_recording = wav_bytes(std::vector<std::int16_t>(3000, 1234));
    if (row.setup == Setup::PLAYERS_SONG_WAV) write_file(dir / "Song.wav", players_recording);
    const Snapshot before = snapshot(dir);

    if (row.outcome == Outcome::EXITS) {
        run_fatal_row(row, chosen, before);
        return;
    }

    testing::internal::CaptureStderr();
    const bool analysed = choose_and_analyze(chosen);
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    ASSERT_NE(chosen_path, nullptr);
    EXPECT_EQ(std::string(chosen_path), chosen.string());
    if (!row.diagnostic.empty()) {
        EXPECT_NE(diagnostics.find(row.diagnostic), std::string::npos) << diagnostics;
    }
    EXPECT_EQ(music_file, nullptr) << "the file is closed either way";

    const auto& boxes = headless::message_boxes();
    if (row.outcome == Outcome::ANALYSED) {
        EXPECT_TRUE(analysed);
        for (const auto& b : boxes) ADD_FAILURE() << "unexpected message: " << b.text;
        EXPECT_GT(game.ene_count, 0) << "a chart";
        EXPECT_GT(game.bar_count, 0) << "level values";
        EXPECT_EQ(game.bar_position, 0);
        const headless::Sound* music = headless::sound(game.music_sound);
        ASSERT_NE(music, nullptr) << "the music is loaded";
        EXPECT_EQ(music->path, chosen.string()) << "the chosen file itself is the music";
        EXPECT_EQ(music->volume, 100);
        if (row.reference_bytes) {
            const Summary got = summarize();
            EXPECT_EQ(got.data_size, expected.data_size);
            EXPECT_EQ(got.peak, expected.peak);
            EXPECT_EQ(first_difference(got.levels, expected.levels), "") << "level values";
            EXPECT_EQ(first_difference(got.chart, expected.chart), "") << "chart";
        }
        if (row.samples_at) {
            EXPECT_EQ(data_offset, row.samples_at);
        }
    } else {
        EXPECT_FALSE(analysed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.message);
        EXPECT_EQ(boxes[0].caption, row.caption);
        EXPECT_EQ(boxes[0].flags, row.flags);
        EXPECT_EQ(game.music_sound, -1);
        EXPECT_TRUE(headless::sound_handles().empty()) << "no music loaded";
        EXPECT_TRUE(game.bar_levels.empty());
    }

    // The temporary WAV: made by the conversion alone, in the current folder,
    // and marked for removal.
    EXPECT_EQ(game.wav_is_temporary, !row.temporary.empty());
    EXPECT_EQ(game.wav_path, row.temporary);
    Snapshot after = snapshot(dir);
    if (game.wav_is_temporary) {
        EXPECT_EQ(after.erase(game.wav_path), 1u) << "the temporary WAV lies in the current folder";
        check_temporary_wav(row);
    }
    EXPECT_EQ(describe(after), describe(before)) << "no other file made or changed";

    // It goes when the program ends, and nothing else does.
    if (game.wav_is_temporary) {
        EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(describe(snapshot(dir)), describe(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.id); });

}  // namespace

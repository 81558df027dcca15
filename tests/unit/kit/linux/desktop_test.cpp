// Desktop services with stand-in helper programs on PATH: the open-file
// dialog (zenity, kdialog), opening the share page, message boxes; and the
// wave-output calls and Ctrl+C, which need no window.
#include "sdl_fixture.h"
#include "support/wave_formats.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Runs the Linux kit's desktop calls against real child processes and signals. DesktopTest points
// PATH at a folder of its own, so the kit finds only the scripts a test puts there; such a script
// saves its arguments, each ended by a zero byte, and split_nul takes them apart again. The dialog
// tests then check the answer, the path, those arguments and what reached standard error. The
// wave-output and Ctrl+C tests do without the fixture, and signals that may end the process are
// raised in a death test's child.
std::vector<std::string> split_nul(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\0') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

std::string cwd() { return std::filesystem::current_path().string(); }

const kit::FileFilter GAME_FILTERS[] = {{"mp3ファイル", "*.mp3"}, {"wavファイル", "*.wav"}};
constexpr unsigned GAME_FLAGS = kit::OFN_FILEMUSTEXIST | kit::OFN_PATHMUSTEXIST | kit::OFN_NOCHANGEDIR;

class DesktopTest : public SdlKitTest {
protected:
    void SetUp() override {
        SdlKitTest::SetUp();
        const char* p = std::getenv("PATH");
        saved_path = p ? p : "";
        bin = temp.file("bin");
        std::filesystem::create_directory(bin);
        // With only this folder on PATH, the scripts must use what is built into the shell or name
        // programs in full, as /bin/sleep and /bin/mv below.
        setenv("PATH", bin.c_str(), 1);
        args_file = temp.file("args");
    }
    void TearDown() override {
        // PATH belongs to the whole process, so later tests would otherwise search this folder
        // too.
        setenv("PATH", saved_path.c_str(), 1);
        SdlKitTest::TearDown();
    }
    // A stand-in dialog program: records its arguments, then runs `body`.
    void stand_in(const char* name, const std::string& body) {
        // printf repeats its format for each argument, so blanks and line breaks inside one
        // survive. The arguments are saved before the body runs, hence also when it fails, and
        // each run overwrites the last.
        write_file(bin + "/" + name,
                   "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + args_file + "'\n" + body + "\n", true);
    }
    std::vector<std::string> recorded_args() { return split_nul(read_file(args_file)); }

    std::string saved_path, bin, args_file;
};

TEST_F(DesktopTest, ZenityChoosesAFileWithTheGamesFilters) {
    std::string song = temp.file("my song.mp3");
    write_file(song, "ID3");
    stand_in("zenity", "printf '%s\\n' '" + song + "'");
    std::string before = cwd();
    std::string path = "*.mp3";
    // The filter index counts from 1, so 1 selects the mp3 filter. The line break that ends the
    // program's answer must not become part of the path.
    ASSERT_TRUE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
    EXPECT_EQ(path, song);
    EXPECT_EQ(cwd(), before);

    std::vector<std::string> args = recorded_args();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], "--file-selection");
    // An argument that is not there gives args.size(), so a position below the size means that it
    // was passed.
    auto pos = [&](const std::string& a) { return std::find(args.begin(), args.end(), a) - args.begin(); };
    // Each pattern is passed in small and capital letters, so that files named either way are
    // shown.
    long mp3 = pos("--file-filter=mp3ファイル | *.mp3 *.MP3");
    long wav = pos("--file-filter=wavファイル | *.wav *.WAV");
    ASSERT_LT(mp3, static_cast<long>(args.size()));
    ASSERT_LT(wav, static_cast<long>(args.size()));
    EXPECT_LT(mp3, wav);  // the selected filter comes first
    // The path given was a pattern, not a file, so the dialog starts in the current folder; the
    // slash at the end marks it as one.
    EXPECT_LT(pos("--filename=" + before + "/"), static_cast<long>(args.size()));

    // The second filter selected: it comes first.
    path = "*.mp3";
    ASSERT_TRUE(kit::choose_open_file(path, GAME_FILTERS, 2, 2, GAME_FLAGS));
    args = recorded_args();
    EXPECT_LT(pos("--file-filter=wavファイル | *.wav *.WAV"), pos("--file-filter=mp3ファイル | *.mp3 *.MP3"));
}

TEST_F(DesktopTest, DialogArgumentsReachTheProgramVerbatim) {
    std::string song = temp.file("song.wav");
    write_file(song, "RIFF");
    stand_in("zenity", "printf '%s\\n' '" + song + "'");
    // The quote, the command substitution, the backquotes, the semicolon and the bar all mean
    // something to a shell, so the name arrives whole only if no shell reads it.
    std::string tricky = "it's $(touch " + temp.file("pwned") + ") `x` ; a|b.mp3";
    std::string path = tricky;
    ASSERT_TRUE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
    std::vector<std::string> args = recorded_args();
    // A path without a wildcard is handed over as it stands, with no folder put before it.
    EXPECT_NE(std::find(args.begin(), args.end(), "--filename=" + tricky), args.end());
    EXPECT_FALSE(std::filesystem::exists(temp.file("pwned")));
}

TEST_F(DesktopTest, CancelAndUnusableAnswersChooseNothing) {
    struct Case {
        const char* what;
        std::string body;
    };
    // Only status 0 with the name of an existing file is a choice. In the last row the file does
    // exist, as the script has just saved its arguments there, so the status alone refuses it.
    const Case cases[] = {
        {"cancel", "exit 1"},
        {"empty answer", "exit 0"},
        {"missing file", "echo /no/such/folder/song.mp3"},
        {"a folder", "echo '" + temp.path() + "'"},
        {"answer with a failure status", "echo '" + args_file + "'; exit 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand_in("zenity", c.body);
        std::string path = "*.mp3";
        EXPECT_FALSE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
        // The path stays as it was, so the caller still holds its pattern for the next try.
        EXPECT_EQ(path, "*.mp3");
    }
}

// Every way the dialog can fail tells the player why (here, with no display,
// on standard error under the game's title); a cancel says nothing.
TEST_F(DesktopTest, DialogFailuresTellThePlayer) {
    struct Case {
        const char* what;
        std::string body;  // the stand-in zenity's script; empty: a zenity that cannot start
        bool told;
    };
    // Status 1 alone is a cancel and stays silent; an empty answer with status 0 is a failure. $$
    // is the script's own process number, so that row ends itself by a signal. The last row names
    // an existing file twice, so it is the second line that spoils the answer.
    const Case cases[] = {
        {"cancel", "exit 1", false},
        {"a dialog that cannot start", "", true},
        {"a failure status", "exit 5", true},
        {"ended by a signal", "kill -SEGV $$", true},
        {"empty answer", "exit 0", true},
        {"missing file", "echo /no/such/folder/song.mp3", true},
        {"a folder", "echo '" + temp.path() + "'", true},
        {"two files", "echo '" + args_file + "'; echo '" + args_file + "'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script is there, but the interpreter its first line names is not, so starting it
        // fails.
        if (c.body.empty())
            write_file(bin + "/zenity", "#!/no/such/interpreter\n", true);
        else
            stand_in("zenity", c.body);
        std::string path = "*.mp3";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
        const std::string said = testing::internal::GetCapturedStderr();
        // Only a message under the game's title counts, so other output on standard error does not
        // pass for one.
        EXPECT_EQ(said.find("ソナベル ver1.3: ") != std::string::npos, c.told) << said;
        EXPECT_EQ(path, "*.mp3");
    }
}

// No pipe for the dialog's answer (the process is out of file descriptors):
// the player is told, and nothing is left open.
TEST_F(DesktopTest, NoPipeForTheDialogTellsThePlayer) {
    stand_in("zenity", "echo '" + args_file + "'");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The capture needs a temporary file, so it starts while descriptors are still free; the
    // script above is written early for the same reason.
    testing::internal::CaptureStderr();
    // Every descriptor below a low limit taken, so that a pipe finds none.
    rlimit low = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // back afterwards. The low number also keeps the loop below short.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    // dup takes the lowest free number and fails once all those below the limit are in use, which
    // ends the loop.
    for (int fd; (fd = dup(STDIN_FILENO)) >= 0;) taken.push_back(fd);
    std::string path = "*.mp3";
    const bool chosen = kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS);
    const int free_after = dup(STDIN_FILENO);  // the dialog left no descriptor behind
    if (free_after >= 0) close(free_after);
    // Descriptors and limit are given back before the captured text is read, since reading it
    // opens a file again.
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(chosen);
    EXPECT_EQ(free_after, -1);
    EXPECT_NE(said.find("ソナベル ver1.3: "), std::string::npos) << said;
    EXPECT_NE(said.find("could not be started"), std::string::npos) << said;
    EXPECT_EQ(path, "*.mp3");
}

TEST_F(DesktopTest, KdialogServesWhenZenityIsMissing) {
    std::string song = temp.file("song.mp3");
    write_file(song, "ID3");
    // No zenity is written to the folder, so the search for it fails and kdialog is next.
    stand_in("kdialog", "echo '" + song + "'");
    std::string path = "*.mp3";
    ASSERT_TRUE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
    EXPECT_EQ(path, song);
    std::vector<std::string> args = recorded_args();
    // kdialog takes all filters as one argument, a line for each with the patterns before the
    // label, so there are exactly three arguments.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "--getopenfilename");
    EXPECT_EQ(args[1], cwd() + "/");
    EXPECT_EQ(args[2], "*.mp3 *.MP3|mp3ファイル\n*.wav *.WAV|wavファイル");
}

TEST_F(DesktopTest, NoDialogProgramTellsThePlayerAndChoosesNothing) {
    std::string path = "*.mp3";
    testing::internal::CaptureStderr();
    // The folder on PATH is empty here, so neither dialog program can be found.
    EXPECT_FALSE(kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("zenity"), std::string::npos) << said;
    EXPECT_NE(said.find("ソナベル ver1.3: "), std::string::npos) << said;
    EXPECT_EQ(path, "*.mp3");
}

// Closing the game window while the dialog is open ends the dialog: the
// window's events are served the whole time.
TEST_F(DesktopTest, ClosingTheWindowDuringTheDialogEndsIt) {
    // exec puts sleep in the script's own process, so ending the dialog's process ends the sleep
    // as well.
    stand_in("zenity", "exec /bin/sleep 20");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // This thread will be inside choose_open_file, so the closing has to come from another one;
    // the delay gives the dialog time to start.
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_PushEvent(&quit);
    });
    auto start = std::chrono::steady_clock::now();
    std::string path = "*.mp3";
    bool chosen = kit::choose_open_file(path, GAME_FILTERS, 2, 1, GAME_FLAGS);
    // The thread uses the local event and must be joined before it is destroyed, or the program
    // would be terminated.
    pusher.join();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(chosen);
    EXPECT_LT(took, std::chrono::seconds(10));
    // The closing is not used up by the dialog: the game's next pump still learns of it.
    EXPECT_EQ(kit::pump_messages(), -1);
}

// Children of this process that have ended but were never waited for.
int zombie_children() {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    // Without /proc the answer is -1, which fails the test's check for 0 instead of passing as no
    // zombies.
    if (!proc) return -1;
    while (dirent* e = readdir(proc)) {
        std::string stat = read_file(std::string("/proc/") + e->d_name + "/stat");
        // The program's name stands in brackets and may itself hold blanks or brackets, so the
        // fields are read after the last one: in "12 (a) b) Z 7" the state is Z and the parent 7.
        size_t close = stat.rfind(')');
        // Entries of /proc that are no process have no such text and are passed over.
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
            state == 'Z')
            ++zombies;
    }
    closedir(proc);
    return zombies;
}

TEST_F(DesktopTest, ShellOpenStartsTheDesktopOpenerWithoutWaiting) {
    std::string opened = temp.file("opened");
    // The script writes under another name and then moves the file into place, so that once the
    // file exists its contents are complete.
    write_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + opened + ".tmp'\n/bin/mv '" + opened +
                                      ".tmp' '" + opened + "'\n",
               true);
    kit::shell_open("Twitter.html");
    // shell_open returns before the opener is done, so the test looks again every 10 ms, for about
    // 3 seconds at most.
    for (int i = 0; i < 300 && !std::filesystem::exists(opened); ++i) kit::wait_ms(10);
    ASSERT_TRUE(std::filesystem::exists(opened));
    EXPECT_EQ(split_nul(read_file(opened)), std::vector<std::string>{"Twitter.html"});

    // Left in place, the first result would end the second wait at once.
    std::filesystem::remove(opened);
    kit::shell_open("-rf.html");  // a file name, never an option
    for (int i = 0; i < 300 && !std::filesystem::exists(opened); ++i) kit::wait_ms(10);
    EXPECT_EQ(split_nul(read_file(opened)), std::vector<std::string>{"./-rf.html"});

    // The ended openers are reaped by the pump, leaving no zombies.
    for (int i = 0; i < 100 && zombie_children() > 0; ++i) kit::wait_ms(10);
    EXPECT_EQ(zombie_children(), 0);
}

TEST_F(DesktopTest, MessageBoxWithoutADisplayGoesToStandardError) {
    testing::internal::CaptureStderr();
    // With no display there is no button to report, and the answer is 0. The output is the title,
    // a colon and the text on one line.
    EXPECT_EQ(kit::message_box("読み取れていません", "ソナベル ver1.3", kit::MB_ICONERROR), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ソナベル ver1.3: 読み取れていません\n");
}

// ------------------------------------------------------------ wave output

TEST(WaveOutTest, OpensEveryPcmFormatAndRefusesTheRest) {
    for (const WaveFormatCase& c : wave_format_cases()) {
        SCOPED_TRACE(c.what);
        std::intptr_t device = 77;
        int code = kit::wave_out_open(&device, &c.format);
        if (c.accepted) {
            EXPECT_EQ(code, kit::WAVE_OK);
            EXPECT_NE(device, 0);
            EXPECT_EQ(kit::wave_out_close(device), kit::WAVE_OK);
        } else {
            EXPECT_NE(code, kit::WAVE_OK);
            char text[256] = "";
            // Whatever code a refusal gives, it must be one that has a text, so that the caller
            // can tell the player why.
            EXPECT_EQ(kit::wave_out_get_error_text(code, text, sizeof text), kit::WAVE_OK);
            EXPECT_GT(std::strlen(text), 10u);
        }
    }
}

TEST(WaveOutTest, HeadersArePreparedAndUnpreparedOnAnOpenDevice) {
    kit::WaveFormat f = pcm(2, 44100, 16);
    std::intptr_t device = 0;
    ASSERT_EQ(kit::wave_out_open(&device, &f), kit::WAVE_OK);
    char buffers[2][4608];
    kit::WaveHeader headers[2]{};
    for (int i = 0; i < 2; ++i) {
        headers[i].data = buffers[i];
        headers[i].buffer_length = sizeof buffers[i];
        ASSERT_EQ(kit::wave_out_prepare_header(device, &headers[i], 32), kit::WAVE_OK);
        EXPECT_EQ(headers[i].flags, kit::WHDR_PREPARED);  // the converter's "free" test
    }
    for (int i = 1; i >= 0; --i) {
        EXPECT_EQ(kit::wave_out_unprepare_header(device, &headers[i], 32), kit::WAVE_OK);
        // Unpreparing clears the flags entirely, and the headers may be released in another order
        // than they were prepared.
        EXPECT_EQ(headers[i].flags, 0u);
    }
    EXPECT_EQ(kit::wave_out_close(device), kit::WAVE_OK);
    // A closed device takes nothing more.
    EXPECT_NE(kit::wave_out_prepare_header(device, &headers[0], 32), kit::WAVE_OK);
    // The old handle stays refused, so closing twice is an error and not a silent success.
    EXPECT_NE(kit::wave_out_close(device), kit::WAVE_OK);
    EXPECT_NE(kit::wave_out_open(nullptr, &f), kit::WAVE_OK);

    char text[8] = "xxxxxxx";
    EXPECT_NE(kit::wave_out_get_error_text(12345, text, sizeof text), kit::WAVE_OK);
    EXPECT_NE(kit::wave_out_get_error_text(32, nullptr, 10), kit::WAVE_OK);
    // The same code failed just above with no buffer, so there it was the missing buffer that was
    // refused, not the code.
    EXPECT_EQ(kit::wave_out_get_error_text(32, text, sizeof text), kit::WAVE_OK);
    EXPECT_EQ(std::strlen(text), 7u);  // cut to the buffer
}

// ------------------------------------------------------------ Ctrl+C

volatile std::sig_atomic_t first_calls = 0, second_calls = 0;
// A signal handler may write to a volatile sig_atomic_t, which an ordinary int does not promise;
// -1 means that no event has come yet.
volatile std::sig_atomic_t last_type = -1;
int first_handler(unsigned type) {
    first_calls = first_calls + 1;
    last_type = static_cast<int>(type);
    // A result other than 0 takes the event, and the game goes on.
    return 1;
}
int second_handler(unsigned) {
    second_calls = second_calls + 1;
    return 1;
}
// 0 leaves the event untaken, which then ends the game as if no handler were set.
int declining_handler(unsigned) { return 0; }

TEST(ConsoleCtrlTest, CtrlCCallsTheRegisteredHandler) {
    kit::set_console_ctrl_handler(first_handler);
    // raise returns only after the signal's handler has run, so the counts can be checked on the
    // next line.
    std::raise(SIGINT);
    EXPECT_EQ(first_calls, 1);
    EXPECT_EQ(last_type, static_cast<int>(kit::CTRL_C_EVENT));
    kit::set_console_ctrl_handler(second_handler);
    std::raise(SIGINT);
    // Setting a handler replaces the one before: the second signal leaves the first count at 1.
    EXPECT_EQ(first_calls, 1);
    EXPECT_EQ(second_calls, 1);
    // The handler is kept for the whole process, so it is taken out again for the tests that
    // follow.
    kit::set_console_ctrl_handler(nullptr);
}

// Ctrl+C that no handler takes, SIGTERM and SIGHUP end the game as closing
// its window does: the pump answers -1 from then on, and the game leaves
// its own way (status 0, the temporary WAV file removed). A Ctrl+C that the
// handler takes (a conversion under way) does not.
TEST(ConsoleCtrlDeathTest, SignalsEndTheGameAsAClosedWindowDoes) {
    // In this style the child runs the test program afresh, so signals and handlers set by earlier
    // tests do not reach it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int signal;
        int (*handler)(unsigned);
        int pump_after;  // what the pump answers after the signal
    };
    // The handler has a say in Ctrl+C only: the same first_handler that keeps the game running
    // there does not hold back SIGTERM.
    const Case cases[] = {
        {"Ctrl+C, no handler", SIGINT, nullptr, -1},
        {"Ctrl+C, a handler declines", SIGINT, declining_handler, -1},
        {"Ctrl+C, a handler takes it", SIGINT, first_handler, 0},
        {"SIGTERM, even with a handler", SIGTERM, first_handler, -1},
        {"SIGHUP", SIGHUP, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child's status tells where it failed: 2 means the pump was already closed before the
        // signal, 3 a wrong answer after it. The pump is asked twice because the answer has to
        // last.
        EXPECT_EXIT(
            {
                kit::set_console_ctrl_handler(c.handler);
                if (kit::pump_messages() != 0) std::exit(2);
                std::raise(c.signal);
                if (kit::pump_messages() != c.pump_after || kit::pump_messages() != c.pump_after) std::exit(3);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A game stuck where it cannot look at the pump still goes on a second
// signal.
TEST(ConsoleCtrlDeathTest, ASecondSignalTheGameHasNotSeenEndsItAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pump is not called between the two signals, so the first is still unseen when the second
    // comes. That one must kill the process by SIGTERM itself; reaching exit(0) fails the test.
    EXPECT_EXIT(
        {
            kit::set_console_ctrl_handler(nullptr);
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(ConsoleCtrlTest, WriteErrorNowWritesEverything) {
    testing::internal::CaptureStderr();
    kit::write_error_now("Interrupted.\n");
    kit::write_error_now(nullptr);
    // The text comes out exactly as given, with no title or line break added, and the null call
    // adds nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Interrupted.\n");
}

}  // namespace

/*
 * Forks one child per cycle. In it, a script recognises each screen by the texts of the newest
 * frame and answers the game's key queries, while the parent waits and then fills a CycleRun. The
 * two processes share only files in the run's folder: on_frame and key append events as they
 * happen, the injector writes the points, and an exit handler writes the totals. The child sets up
 * its world, hooks and log before arming the injector, so none of that setup is counted. Only the
 * child changes the script's globals, so every fork starts with them fresh.
 */
#include "failures/cycle_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the screens
bool has_text_at(const headless::Frame& f, int x, int y, const char* prefix) {
    for (const headless::DrawOp* t : headless::texts(f))
        if (t->x1 == x && t->y1 == y && t->text.rfind(prefix, 0) == 0) return true;
    return false;
}
bool is_title(const headless::Frame& f) { return has_text_at(f, 265, 380, "Push Enter"); }
bool is_menu(const headless::Frame& f) { return has_text_at(f, 250, 380, "Music Select"); }
bool is_difficulty(const headless::Frame& f) { return has_text_at(f, 160, 400, "Movie"); }
// The empty prefix matches any text, so whatever is drawn at exactly (180, 0) marks the play.
bool is_play(const headless::Frame& f) { return has_text_at(f, 180, 0, ""); }
bool is_result(const headless::Frame& f) { return has_text_at(f, 190, 250, "あなたのスコアは"); }

// ------------------------------------------------- the child's own record
// Written as the run goes, into files of the run's folder, so that what
// happened before an exit (or a crash) is there for the parent to read.
constexpr int EASY = 1;
constexpr int END_ITEM = 2;
// Frames after which the script counts itself lost (a whole run takes a few
// hundred).
constexpr int LOST_AFTER_FRAMES = 20000;

// What the script must remember between frames, because one frame alone cannot tell the first
// title from the last, or a new browser page from one already saved.
struct Script {
    bool menu_seen = false;
    bool finishing = false;   // back at the title after the menu: to "End"
    bool music_stopped = false;
    bool lost = false;
    std::size_t opens_seen = 0;
};
Script script;
int log_fd = -1;

// Opens and closes the file on each call, so the line has left the process's buffers before a
// later crash or _exit. An empty line still creates the file, which is all the parent checks for
// some events.
void append(const char* file, const std::string& line) {
    std::ofstream(file, std::ios::app) << line << "\n";
}

// FNV-1a over the bytes, modulo 2^64. The caller passes the result back in as h, so the order of
// the fields changes the digest as well as their values.
std::uint64_t mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The chart as the play got it: its records as placed and the level values.
std::string chart_digest() {
    std::uint64_t h = 14695981039346656037ull;
    // The last counted record stays out of the hash: with ene_count 5, records 0 to 3 are mixed
    // in, though the text still says 5. A null ene skips the loop.
    for (int i = 0; i < game.ene_count - 1 && game.ene; ++i) {
        const Bullet& b = game.ene[i];
        // Fields are copied out one by one so that no padding bytes of Bullet get into the digest.
        // Floats are compared by their bits.
        const float values[] = {b.initial_x, b.initial_y, b.initial_angle, b.speed, b.initial_time};
        h = mix(h, values, sizeof values);
        h = mix(h, &b.initial_kind, sizeof b.initial_kind);
        h = mix(h, &b.initial_redirect, sizeof b.initial_redirect);
    }
    for (int i = 0; i < game.bar_count && static_cast<std::size_t>(i) < game.bar_levels.size(); ++i)
        h = mix(h, &game.bar_levels[static_cast<std::size_t>(i)], sizeof(int));
    std::ostringstream out;
    out << game.ene_count << " records, " << game.bar_count << " levels, digest " << std::hex << h;
    return out.str();
}

void on_frame(int) {
    // While this object lives, reach() neither counts nor fails anything. Without it the hook's
    // own work could shift the ordinals between the clean run and a failing one.
    const failpoints::TestsOwnCalls tests_own;
    const headless::Frame& f = headless::frames().back();
    if (is_menu(f)) script.menu_seen = true;
    if (is_title(f) && script.menu_seen) script.finishing = true;
    if (is_play(f) && !script.music_stopped) {
        append("played", chart_digest());
        // The music "ends" at once: the play runs out its last 100 frames.
        headless::set_sound_playing(game.music_sound, 0);
        script.music_stopped = true;
    }
    if (is_result(f)) append("result", "");
    // A page handed to the browser is looked at as it was then.
    if (headless::shell_opens().size() > script.opens_seen) {
        // Jumps to the current total, so several pages opened between two frames are saved as one.
        script.opens_seen = headless::shell_opens().size();
        std::ifstream page("Twitter.html", std::ios::binary);
        std::stringstream text;
        text << page.rdbuf();
        append("opened", text.str());
    }
}

bool key(int code, int frame) {
    const failpoints::TestsOwnCalls tests_own;
    if (headless::frames().empty()) return false;
    const headless::Frame& f = headless::frames().back();
    // Down for 2 frames in every 12 (frames 0 and 1, then 12 and 13), so that the key is released
    // between presses.
    const bool pulse = frame % 12 < 2;
    if (frame > LOST_AFTER_FRAMES) {
        if (!script.lost) append("lost", std::to_string(frame));
        script.lost = true;
        // Once lost, the script only taps Escape to get out of the game; the event is logged once.
        return code == kit::KEY_ESCAPE && frame % 20 < 2;
    }
    if (is_title(f)) return code == kit::KEY_RETURN && pulse;
    if (is_menu(f)) {
        // On the first visit Enter waits until the cursor is on item 0; after the return to the
        // title, Down is held until it reaches END_ITEM.
        if (!script.finishing) return code == kit::KEY_RETURN && pulse && game.menu_cursor == 0;
        if (game.menu_cursor != END_ITEM) return code == kit::KEY_DOWN;
        if (code == kit::KEY_RETURN && pulse) {
            append("end chosen", "");
            return true;
        }
        return false;
    }
    if (is_difficulty(f)) {
        if (game.menu_cursor != EASY) return code == kit::KEY_RIGHT;
        return code == kit::KEY_RETURN && pulse;
    }
    if (is_result(f)) return code == kit::KEY_SPACE && pulse;
    return false;
}

// Runs on exit() but not after _exit or a fatal signal; then there is no outcome file and the
// parent keeps its zero counts. Disarming comes first so that writing the totals cannot change
// them or fail by plan.
void record_exit() {
    failpoints::disarm();
    std::ofstream out("outcome", std::ios::trunc);
    out << "allocations " << failpoints::reached(failpoints::Kind::ALLOCATION) << "\n";
    out << "file_operations " << failpoints::reached(failpoints::Kind::FILE_OPERATION) << "\n";
    for (const headless::MessageBoxCall& box : headless::message_boxes()) {
        std::string text = box.text;
        // The parent reads one box per line, so line breaks inside a message become spaces.
        for (char& c : text)
            if (c == '\n') c = ' ';
        out << "box " << text << "\n";
    }
}

[[noreturn]] void child(const CycleSetup& setup, const fs::path& folder) {
    // Statuses 90 to 92 tell the harness's own failures apart from the game's exits; _exit also
    // skips record_exit.
    if (chdir(folder.c_str()) != 0) _exit(90);
    const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0) _exit(91);
    dup2(err, 2);
    close(err);
    reset_world();
    headless::set_frame_history(2);
    headless::set_clock_step_per_read(16);  // each play frame takes 16 ms to draw
    headless::queue_dialog_answer((folder / setup.song.filename()).string());
    headless::on_present(on_frame);
    headless::set_key_function(key);
    log_fd = open("points", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::atexit(record_exit);
    // Arming resets the counters, so it comes last and point 1 is the first one the game itself
    // reaches.
    failpoints::arm(setup.plan, log_fd, setup.describe_every_point);
    // As in the game's main: an exception that leaves the game ends the
    // process (std::terminate), it never reaches the test around it.
    [&]() noexcept { run_game(); }();
    _exit(92);  // run_game never returns
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A missing or empty file gives no lines, and a final newline adds no empty one.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

CycleRun run_cycle(const CycleSetup& setup, const fs::path& root) {
    static int runs = 0;
    CycleRun run;
    run.folder = root / ("run-" + std::to_string(++runs));
    fs::create_directories(run.folder);
    fs::copy_file(setup.song, run.folder / setup.song.filename());
    // copy_file throws when the target exists, so these files need names different from the song's
    // and from each other.
    for (const fs::path& file : setup.players_files) fs::copy_file(file, run.folder / file.filename());

    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) child(setup, run.folder);
    if (pid < 0) {
        run.errors = "fork failed";
        return run;
    }
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeout_seconds);
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child so that no zombie stays behind during hundreds of runs.
            waitpid(pid, &wstatus, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timeout is kept apart, so the parent's own SIGKILL is not reported as a crash of the game.
    if (!run.timed_out && WIFEXITED(wstatus)) {
        run.exited = true;
        run.status = WEXITSTATUS(wstatus);
    } else if (!run.timed_out && WIFSIGNALED(wstatus)) {
        run.signal = WTERMSIG(wstatus);
    }

    run.errors = read_text(run.folder / "stderr");
    for (const std::string& line : lines_of(read_text(run.folder / "points"))) {
        if (line.rfind("FAILED ", 0) == 0) {
            // The failed point is also listed among the points, without its 7-character "FAILED "
            // prefix.
            run.failed_point = line.substr(7);
            run.points.push_back(run.failed_point);
        } else {
            run.points.push_back(line);
        }
    }
    for (const std::string& line : lines_of(read_text(run.folder / "outcome"))) {
        if (line.rfind("allocations ", 0) == 0) run.allocations = std::stol(line.substr(12));
        if (line.rfind("file_operations ", 0) == 0) run.file_operations = std::stol(line.substr(16));
        if (line.rfind("box ", 0) == 0) run.message_boxes.push_back(line.substr(4));
    }
    const std::vector<std::string> played = lines_of(read_text(run.folder / "played"));
    run.played = !played.empty();
    if (run.played) run.chart = played.front();
    run.result_shown = fs::exists(run.folder / "result");
    run.ended_by_end = fs::exists(run.folder / "end chosen");
    run.lost = fs::exists(run.folder / "lost");
    // every opened page is one line: the page holds no line break
    run.opened_pages = lines_of(read_text(run.folder / "opened"));
    return run;
}

Songs make_songs(const fs::path& root) {
    Songs songs{root / "夜明けのメロディー demo.mp3", root / "夜明けのメロディー demo.wav"};
    Mp3Spec mp3;
    mp3.seconds_x10 = 20;
    mp3.amplitude = 0.6;
    write_file(songs.mp3, mp3_bytes(mp3));
    std::vector<std::int16_t> samples(44100 * 2 * 2);
    // The two sines together peak at 19000 at most, inside the 16-bit limit of 32767, so the cast
    // cannot overflow.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(i * 0.05) + 7000 * std::sin(i * 0.31));
    write_file(songs.wav, wav_bytes(samples));
    return songs;
}

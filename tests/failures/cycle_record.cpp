/*
 * Gives each run its own folder, waits for the child process that plays in it, and turns the files
 * left there into a CycleRun. The child must be started between prepare_run, which names the
 * folder, and finish_run, which reads it. A record file that was never written reads as empty
 * text, so a run that ended early keeps the defaults for whatever it did not reach.
 */
#include "failures/cycle_record.h"

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/wav_writer.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

// Blank lines are kept as empty strings, but empty text gives no lines at all, which is how
// finish_run sees that nothing was played.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // (the Windows build writes its records in text mode)
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The counter lasts for the whole process, so runs under one root get run-1, run-2 and so on.
// copy_file throws when its target exists, so a player's file may not bear the song's name.
CycleRun prepare_run(const CycleSetup& setup, const fs::path& root) {
    static int runs = 0;
    CycleRun run;
    run.folder = root / ("run-" + std::to_string(++runs));
    fs::create_directories(run.folder);
    fs::copy_file(setup.song, run.folder / setup.song.filename());
    for (const fs::path& file : setup.players_files) fs::copy_file(file, run.folder / file.filename());
    return run;
}

void finish_run(pid_t pid, const CycleSetup& setup, CycleRun& run) {
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeout_seconds);
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie. With timed_out set,
            // exited and signal keep their defaults, so this kill is not taken for a crash.
            waitpid(pid, &wstatus, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.timed_out && WIFEXITED(wstatus)) {
        run.exited = true;
        run.status = WEXITSTATUS(wstatus);
    } else if (!run.timed_out && WIFSIGNALED(wstatus)) {
        run.signal = WTERMSIG(wstatus);
    }

    run.errors = read_text(run.folder / "stderr");
    for (const std::string& line : lines_of(read_text(run.folder / "points"))) {
        // The failed point also joins the full list, without its mark.
        if (line.rfind("FAILED ", 0) == 0) {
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
    run.failed_at_start = fs::exists(run.folder / "failed at start");
    // every opened page is one line: the page holds no line break
    run.opened_pages = lines_of(read_text(run.folder / "opened"));
}

Songs make_songs(const fs::path& root) {
    Songs songs{root / "夜明けのメロディー demo.mp3", root / "夜明けのメロディー demo.wav"};
    Mp3Spec mp3;
    mp3.seconds_x10 = 20;
    mp3.amplitude = 0.6;
    write_file(songs.mp3, mp3_bytes(mp3));
    std::vector<std::int16_t> samples(44100 * 2 * 2);
    // The two waves add up to at most 12000 + 7000 = 19000, below the int16_t limit of 32767, so
    // the cast never overflows.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(i * 0.05) + 7000 * std::sin(i * 0.31));
    write_file(songs.wav, wav_bytes(samples));
    return songs;
}

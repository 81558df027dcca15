#include "failures/cycle_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "failures/cycle_script.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "shell/program.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

// The frame as the script reads it: the texts the headless kit recorded.
std::vector<ShownText> shown(const headless::Frame& f) {
    std::vector<ShownText> texts;
    for (const headless::DrawOp* t : headless::texts(f)) texts.push_back({t->x1, t->y1, t->text});
    return texts;
}

std::size_t opens_seen = 0;
int log_fd = -1;

// The music "ends" at once: the play runs out its last 100 frames.
void stop_music() { headless::set_sound_playing(game.music_sound, 0); }

void on_frame(int) {
    const failpoints::TestsOwnCalls tests_own;
    script_saw_frame(shown(headless::frames().back()), stop_music);
    // A page handed to the browser is looked at as it was then.
    if (headless::shell_opens().size() > opens_seen) {
        opens_seen = headless::shell_opens().size();
        script_saw_page_opened();
    }
}

bool key(int code, int frame) {
    const failpoints::TestsOwnCalls tests_own;
    if (headless::frames().empty()) return false;
    return script_holds(shown(headless::frames().back()), code, frame);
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

}  // namespace

CycleRun run_cycle(const CycleSetup& setup, const fs::path& root) {
    CycleRun run = prepare_run(setup, root);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) child(setup, run.folder);
    if (pid < 0) {
        run.errors = "fork failed";
        return run;
    }
    finish_run(pid, setup, run);
    return run;
}

// The real game on a real kit for the failure loop (the SDL kit on Linux,
// the Windows build under Wine): the game's and the kit's objects marked
// (mark_game_objects.cmake) so that their failure points go to the
// injector, and this driver, which plays the cycle of cycle_script.h in the
// game's real window:
// - the game's calls of draw_text, present, present_progress, message_box,
//   shell_open and random_int come here first (PART core_sdl, core_win):
//   the texts make the script's frame, each present is a step of the
//   script, whose keys go into SDL's event queue as key presses; the random
//   draws come from a fixed seed;
// - the message boxes are the kit's own; a thread of the driver closes
//   each as soon as it shows, as a player would (box_closer.h);
// - the file dialog and the opener: on Linux the end-to-end runs' stand-ins
//   (tests/e2e/bin, first on PATH: the dialog answers $E2E_DIR/answer); on
//   Windows the dialog's answer is given here (win/dialog_answer_win.cpp).
// The plan comes from the environment (SONABEL_FAILPOINT_KIND "allocation"
// or "file", _SITE, _OPERATION, _ORDINAL; SONABEL_FAILPOINT_DESCRIBE=1
// lists every point); the run's record goes to the current folder, as the
// headless loop's child writes it (cycle_record.h).
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "failures/cycle_script.h"
#include "failures/real_kit/box_closer.h"
#include "failures/failure_injector.h"
#include "kit/kit.h"
#include "shell/program.h"

namespace {

std::vector<ShownText> frame;          // the texts drawn since the last present
std::vector<std::string> boxes;        // the game's message boxes, in order
int frames_presented = 0;

// The music "ends" at once: the play runs out its last 100 frames.
void stop_music() { kit::stop_sound(game.music_sound); }

void press(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

void record_exit() {
    failpoints::disarm();
    if (frames_presented == 0 && failpoints::failed()) append_record("failed at start", "");
    std::ofstream out("outcome", std::ios::trunc);
    out << "allocations " << failpoints::reached(failpoints::Kind::ALLOCATION) << "\n";
    out << "file_operations " << failpoints::reached(failpoints::Kind::FILE_OPERATION) << "\n";
    for (std::string text : boxes) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        out << "box " << text << "\n";
    }
}

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// ------------------------------------- the game's calls, on their way to the kit
void failpoint_draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge)
    asm("failpoint_draw_text");
void failpoint_draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge) {
    frame.push_back({x, y, text ? text : ""});
    kit::draw_text(x, y, text, color, edge);
}

int failpoint_present() asm("failpoint_present");
int failpoint_present() {
    if (frames_presented++ == 0 && failpoints::failed()) append_record("failed at start", "");
    note_game_window();
    script_saw_frame(frame, stop_music);
    const struct {
        int key;
        SDL_Scancode code;
    } keys[] = {{kit::KEY_RETURN, SDL_SCANCODE_RETURN}, {kit::KEY_DOWN, SDL_SCANCODE_DOWN},
                {kit::KEY_RIGHT, SDL_SCANCODE_RIGHT}, {kit::KEY_SPACE, SDL_SCANCODE_SPACE},
                {kit::KEY_ESCAPE, SDL_SCANCODE_ESCAPE}};
    // A key the script holds is pressed once, and again only after a frame
    // it was not held: a press is a tap that the game sees once, and one
    // left in the queue would reach the next screen (after the dialog, say).
    static bool held[std::size(keys)] = {};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const bool holds = script_holds(frame, keys[i].key, frames_presented);
        if (holds && !held[i]) press(keys[i].code);
        held[i] = holds && !held[i];
    }
    frame.clear();
    return kit::present();
}

// The analysis' progress frames are no step of the script.
int failpoint_present_progress() asm("failpoint_present_progress");
int failpoint_present_progress() {
    frame.clear();
    return kit::present_progress();
}

int failpoint_message_box(const char* text, const char* caption, unsigned flags) asm("failpoint_message_box");
int failpoint_message_box(const char* text, const char* caption, unsigned flags) {
    boxes.push_back(text ? text : "");
    if (frames_presented == 0 && failpoints::failed()) append_record("failed at start", "");
    note_game_window();
    note_box_asked(true);
    const int shown = kit::message_box(text, caption, flags);
    note_box_asked(false);
    return shown;
}

// The game's draws from a seed of the driver's own, as the headless kit's
// are: every run plays the same chart, which the judge compares with the
// clean run's.
int failpoint_random_int(int max) asm("failpoint_random_int");
int failpoint_random_int(int max) {
    static std::mt19937 engine(20260613u);
    if (max <= 0) return 0;
    return std::uniform_int_distribution<int>(0, max)(engine);
}

void failpoint_shell_open(const char* path) asm("failpoint_shell_open");
void failpoint_shell_open(const char* path) {
    script_saw_page_opened();
    kit::shell_open(path);
}

int main() {
    failpoints::Plan plan;
    plan.kind = std::string(env("SONABEL_FAILPOINT_KIND")) == "file" ? failpoints::Kind::FILE_OPERATION
                                                                      : failpoints::Kind::ALLOCATION;
    plan.site = env("SONABEL_FAILPOINT_SITE");
    plan.operation = env("SONABEL_FAILPOINT_OPERATION");
    plan.ordinal = std::atol(env("SONABEL_FAILPOINT_ORDINAL"));
    const int log_fd = open("points", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    start_closing_message_boxes();
    std::atexit(record_exit);
    failpoints::arm(plan, log_fd, std::string(env("SONABEL_FAILPOINT_DESCRIBE")) == "1");
    // As in the game's main: an exception that leaves the game ends the
    // process (std::terminate).
    [&]() noexcept { run_game(); }();
    return 92;  // run_game never returns
}

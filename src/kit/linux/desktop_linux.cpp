// The Linux desktop: message boxes, the open-file dialog (zenity or kdialog)
// and opening a file with the desktop's program (xdg-open), whose children
// are reaped as they end (reap_openers, at every pump).
// Helper programs are started with posix_spawnp and an argument list, never
// through a shell, so no file name is ever parsed as a command.
#include "kit/common/dialog_rules.h"
#include "kit/kit.h"
#include "kit/linux/linux.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/input/key_taps.h"
#include "kit/sdl/pump.h"
#include "kit/sdl/window.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

extern char** environ;

namespace kit::sdl {

// Children started by shell_open, reaped as they end so none stays a zombie.
static std::vector<pid_t>& openers() {
    static std::vector<pid_t> pids;
    return pids;
}

void reap_openers() {
    std::erase_if(openers(), [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// Whether a message box can be shown at all: a real display, not the
// off-screen or dummy video drivers the tests run with.
static bool display_available() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Full path of a program found on PATH, or "".
static std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        std::string candidate = dir + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

static std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// "*.mp3" -> "*.mp3 *.MP3": the Windows dialog matches without regard to
// case, so the upper-case spelling is offered too. ';' separates patterns.
static std::string patterns_of(const char* pattern) {
    std::vector<std::string> out;
    for (const std::string& p : rules::filter_patterns(pattern ? pattern : "*")) {
        std::string upper = p;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(p);
        if (upper != p) out.push_back(upper);
    }
    std::string joined;
    for (const std::string& p : out) joined += (joined.empty() ? "" : " ") + p;
    return joined.empty() ? "*" : joined;
}

// The filters in the dialog's order: the selected one first, then the rest.
static std::vector<int> filter_order(int count, int selected) {
    std::vector<int> order;
    if (selected >= 1 && selected <= count) order.push_back(selected - 1);
    for (int i = 0; i < count; ++i)
        if (i != selected - 1) order.push_back(i);
    return order;
}

static std::string current_folder() {
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size())) return "";
    return buf.data();
}

// The X11 window id of the game window, so the dialog stays on top of it.
static unsigned long x11_window() {
    SDL_Window* game_window = window().handle;
    if (!game_window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(game_window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

static std::vector<std::string> zenity_args(const std::string& program, const std::string& initial,
                                            const FileFilter* filters, int count, int selected) {
    std::vector<std::string> args{program, "--file-selection", "--modal"};
    if (unsigned long xid = x11_window()) args.push_back("--attach=" + std::to_string(xid));
    for (int i : filter_order(count, selected))
        args.push_back(std::string("--file-filter=") + (filters[i].name ? filters[i].name : "") + " | " +
                       patterns_of(filters[i].pattern));
    args.push_back("--filename=" + initial);
    return args;
}

static std::vector<std::string> kdialog_args(const std::string& program, const std::string& initial,
                                             const FileFilter* filters, int count, int selected) {
    std::string filter_text;
    for (int i : filter_order(count, selected)) {
        if (!filter_text.empty()) filter_text += "\n";
        filter_text += patterns_of(filters[i].pattern) + "|" + (filters[i].name ? filters[i].name : "");
    }
    std::vector<std::string> args{program, "--getopenfilename", initial};
    if (!filter_text.empty()) args.push_back(filter_text);
    return args;
}

// ---- the open-file dialog, step by step

// Tells the player why no file was chosen, in a box with the game's title.
static void tell_player(const char* why) {
    message_box(why, window_title().empty() ? "Error" : window_title().c_str(), MB_ICONERROR);
}

// The dialog program on PATH: zenity, else kdialog.
struct DialogProgram {
    std::string program;
    bool zenity = false;
};

// false when neither is there.
static bool find_dialog(DialogProgram& dialog) {
    dialog.program = find_program("zenity");
    dialog.zenity = !dialog.program.empty();
    if (!dialog.zenity) dialog.program = find_program("kdialog");
    return !dialog.program.empty();
}

// The dialog's arguments. It opens in the current folder; an initial name
// that is only a pattern ("*.mp3") is expressed by the filters instead.
static std::vector<std::string> dialog_args(const DialogProgram& dialog, const std::string& path,
                                            const FileFilter* filters, int count, int selected) {
    std::string folder = current_folder();
    std::string initial = path;
    if (initial.empty() || initial.find_first_of("*?") != std::string::npos)
        initial = folder.empty() ? "" : folder + "/";
    return dialog.zenity ? zenity_args(dialog.program, initial, filters, count, selected)
                         : kdialog_args(dialog.program, initial, filters, count, selected);
}

// A dialog started: its process and the read end of its standard output
// (non-blocking).
struct RunningDialog {
    pid_t pid = 0;
    int out = -1;
};

// Starts the dialog with its standard output into a pipe: "" when it runs,
// else why it could not start (nothing is left open then).
static std::string spawn_dialog(const std::string& program, std::vector<std::string>& args,
                                RunningDialog& running) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv = argv_of(args);
    int err = posix_spawn(&running.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        return std::strerror(err);
    }
    fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    running.out = out[0];
    return "";
}

// How the dialog ended, and what it wrote.
struct DialogEnd {
    std::string answer;
    bool answer_too_long = false;
    bool killed = false;  // ended by the game, its window having closed
    int status = 0;       // waitpid's
    // zenity and kdialog end with status 1 when the player cancels.
    bool cancelled() const { return WIFEXITED(status) && WEXITSTATUS(status) == 1; }
    bool exited_well() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Everything the dialog has written by now, kept up to the answer's room.
static void read_answer(int out, DialogEnd& end) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(out, buf, sizeof buf);
        if (n > 0) {
            if (end.answer.size() + static_cast<size_t>(n) <= end.answer.capacity())
                end.answer.append(buf, static_cast<size_t>(n));
            else
                end.answer_too_long = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

// Waits for the dialog to end. Meanwhile the game window keeps serving its
// events and showing its last frame; closing the game window closes the
// dialog.
static DialogEnd wait_for_dialog(const RunningDialog& running) {
    DialogEnd end;
    // Room for any path the dialog can answer, had before it starts: once
    // it runs, a longer answer is no path.
    end.answer.reserve(2 * PATH_MAX);
    for (bool exited = false;;) {
        read_answer(running.out, end);
        if (exited) break;
        pid_t r = waitpid(running.pid, &end.status, WNOHANG);
        if (r == running.pid || (r < 0 && errno != EINTR)) {
            exited = true;
            continue;  // one more read for what it wrote last
        }
        if (pump_events() == -1 && !end.killed) {
            kill(running.pid, SIGTERM);
            end.killed = true;
        }
        refresh_window();
        pollfd p{running.out, POLLIN, 0};
        poll(&p, 1, 16);
    }
    close(running.out);
    return end;
}

// The answer as the one file the game asked for: true with `chosen` set.
static bool usable_answer(const DialogEnd& end, unsigned flags, std::string& chosen) {
    if (end.answer_too_long) return false;
    chosen = end.answer;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    // One file only: a path never holds a line break.
    if (chosen.empty() || chosen.find('\n') != std::string::npos) return false;
    if (flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST)) {
        struct stat st;
        if (stat(chosen.c_str(), &st) != 0 || ((flags & OFN_FILEMUSTEXIST) && !S_ISREG(st.st_mode))) return false;
    }
    return true;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int message_box(const char* text, const char* caption, unsigned flags) try {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", c, t);
    std::fflush(stderr);
    if (!display_available()) return 0;
    Uint32 kind = 0;
    switch (flags & 0xF0u) {
    case 0x10: kind = SDL_MESSAGEBOX_ERROR; break;
    case 0x30: kind = SDL_MESSAGEBOX_WARNING; break;
    case 0x40: kind = SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    const int shown = SDL_ShowSimpleMessageBox(kind, c, t, nullptr) == 0 ? 1 : 0;
    // Keys pressed in the game window while the box was up are the box's.
    forget_key_presses();
    return shown;
} catch (const std::bad_alloc&) {
    // The text has gone to standard error all the same.
    return 0;
}

bool choose_open_file(std::string& path, const FileFilter* filters, int filter_count, int selected_filter,
                      unsigned flags) try {
    if (!filters) filter_count = 0;
    DialogProgram dialog;
    if (!find_dialog(dialog)) {
        tell_player("ファイルを選ぶダイアログを表示できません。zenity (または kdialog) をインストールしてください。\n"
                    "No file dialog is available: please install zenity (or kdialog).");
        return false;
    }
    std::vector<std::string> args = dialog_args(dialog, path, filters, filter_count, selected_filter);
    RunningDialog running;
    if (const std::string why = spawn_dialog(dialog.program, args, running); !why.empty()) {
        std::fprintf(stderr, "kit: cannot start %s: %s\n", dialog.program.c_str(), why.c_str());
        tell_player(("ファイルを選ぶダイアログを開けません (" + why + ")。\nThe file dialog could not be started: " + why +
                     ".")
                        .c_str());
        return false;
    }
    const DialogEnd end = wait_for_dialog(running);
    if (end.killed || end.cancelled()) return false;  // the game is ending, or the player chose nothing
    if (!end.exited_well()) {
        tell_player("ファイルを選ぶダイアログが異常終了しました。\nThe file dialog ended with a failure.");
        return false;
    }
    std::string chosen;
    if (!usable_answer(end, flags, chosen)) {
        tell_player("選んだファイルを開けません。\nThe chosen file cannot be opened.");
        return false;
    }
    path = chosen;
    return true;
} catch (const std::bad_alloc&) {
    tell_player("ファイルを選ぶダイアログを表示できません (メモリが足りません)。\n"
                "No file dialog could be shown: out of memory.");
    return false;
}

// Without memory the file is not opened (its outcome is not reported).
void shell_open(const char* path) try {
    if (!path || !*path) return;
    std::string file = native_path(path);
    if (file[0] == '-') file = "./" + file;  // a file, never an option
    std::vector<std::string> args{"xdg-open", file};
    std::vector<char*> argv = argv_of(args);
    openers().reserve(openers().size() + 1);  // the opener is always kept, to be reaped
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        std::fprintf(stderr, "kit: cannot open %s with xdg-open: %s\n", file.c_str(), std::strerror(err));
        return;
    }
    openers().push_back(pid);
    reap_openers();
} catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kit: no memory to open %s\n", path);
}

}  // namespace kit

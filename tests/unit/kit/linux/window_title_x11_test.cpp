// The window's title as X11 clients read it: the real kit on SDL's X11
// driver, on a private X server (Xvfb), under the locales a player's system
// or a container runs with. Window managers, task bars and tools such as
// xdotool read the older title property (WM_NAME) the ICCCM way, which
// knows the types STRING, COMPOUND_TEXT and UTF8_STRING only.
#include "sdl_fixture.h"

#include <SDL.h>

#if defined(SONABEL_X11_TITLE) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/private_x_server.h"

namespace {

bool program_on_path(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Output of a shell command (its standard output only).
std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, f)) out.append(buffer, n);
        pclose(f);
    }
    return out;
}

bool locale_available(const char* name) {
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    bool ok = std::setlocale(LC_CTYPE, name) != nullptr;
    std::setlocale(LC_CTYPE, saved.c_str());
    return ok;
}

// A locale that the system does not have is built into a folder of its own
// under `parent` from the system's locale sources, where they are there;
// LOCPATH then leads the C library (and so the game) to it. (A folder of its
// own: the C library remembers a locale it did not find in a folder.)
bool build_locale(const std::string& parent, const std::string& name) {
    if (!program_on_path("localedef")) return false;
    std::string base = name.substr(0, name.find('.'));
    std::string folder = parent + "/" + name + ".d";
    std::filesystem::create_directories(folder);
    std::string command = "localedef --no-archive -c -i " + base + " -f UTF-8 '" + folder + "/" + name +
                          "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(folder + "/" + name + "/LC_CTYPE"))
        return false;
    setenv("LOCPATH", (folder + ":/usr/lib/locale").c_str(), 1);
    return locale_available(name.c_str());
}

struct TitleProperty {
    std::string type;  // the type atom's name
    std::string bytes;
    std::string text;  // as an ICCCM client reads it (UTF-8); "" when it cannot
};

TitleProperty read_title(Display* display, ::Window window, Atom property) {
    TitleProperty result;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) != Success)
        return result;
    if (type != None) {
        char* name = XGetAtomName(display, type);
        result.type = name ? name : "";
        if (name) XFree(name);
    }
    if (data) {
        result.bytes.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    // The reading every ICCCM client (xdotool, window managers) does.
    XTextProperty text{};
    if (XGetTextProperty(display, window, &text, property) && text.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &text, &list, &count) == Success && list) {
            if (count > 0 && list[0]) result.text = list[0];
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return result;
}

// The window system's id of the game's window.
::Window x11_window() {
    auto* window = reinterpret_cast<SDL_Window*>(kit::main_window());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~EnvironmentGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        std::setlocale(LC_CTYPE, "C");
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The player's locale: the plain C one, the UTF-8 one of containers and
// minimal systems, and the UTF-8 ones of desktops. Each way, both title
// properties carry a type the ICCCM knows and read back as the title, and
// `xdotool search --name` finds the window, also after a new title.
TEST(WindowTitleX11, TitlePropertiesReadTheSameUnderEveryLocale) {
    if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is missing (scripts/deps.sh test installs it)";
    EnvironmentGuard environment({"DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "LC_ALL", "LC_CTYPE", "LANG",
                                  "LOCPATH"});
    PrivateXServer server("800x600x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const bool have_xdotool = program_on_path("xdotool");
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());

    std::vector<std::string> locales_run, locales_missing;
    for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(std::string("locale ") + locale);
        if (!locale_available(locale) && !build_locale(temp.file("locales"), locale)) {
            locales_missing.push_back(locale);
            continue;
        }
        locales_run.push_back(locale);
        setenv("LC_ALL", locale, 1);
        kit::set_window_mode(true);
        kit::set_window_title("ソナベル ver1.3");
        ASSERT_EQ(kit::init(), 0);
        ::Window window = x11_window();
        ASSERT_NE(window, 0u);

        for (const char* title : {"ソナベル ver1.3", "題名の変更 ver1.3 (テスト)"}) {
            SCOPED_TRACE(std::string("title ") + title);
            if (std::string(title) != "ソナベル ver1.3") kit::set_window_title(title);
            TitleProperty wm_name = read_title(display, window, XA_WM_NAME);
            EXPECT_TRUE(wm_name.type == "UTF8_STRING" || wm_name.type == "COMPOUND_TEXT" || wm_name.type == "STRING")
                << "WM_NAME has the type " << (wm_name.type.empty() ? "(none)" : wm_name.type);
            EXPECT_EQ(wm_name.text, title);
            TitleProperty net_name = read_title(display, window, XInternAtom(display, "_NET_WM_NAME", False));
            EXPECT_EQ(net_name.type, "UTF8_STRING");
            EXPECT_EQ(net_name.bytes, title);
            if (have_xdotool) {
                // xdotool under the same locale as the game; it answers at
                // once (no --sync), the time-out only guards the test.
                std::string found = command_output("timeout 20 xdotool search --name 'ver1\\.3' 2>/dev/null");
                EXPECT_NE(found.find(std::to_string(window)), std::string::npos)
                    << "xdotool search --name found: [" << found << "]";
            }
        }
        kit::shutdown();
    }
    XCloseDisplay(display);
    ASSERT_FALSE(locales_run.empty());
    for (const std::string& locale : locales_run) std::printf("locale %s: tried\n", locale.c_str());
    if (!have_xdotool) std::printf("xdotool is missing: its search was not tried\n");
    for (const std::string& missing : locales_missing)
        std::printf("locale %s is not installed and could not be built here: not tried\n", missing.c_str());
}

}  // namespace

#endif

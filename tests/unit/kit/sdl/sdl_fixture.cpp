/*
 * Runs each test against a real kit on SDL's off-screen video and dummy sound drivers, and makes
 * the files it needs. SetUp needs the temporary folder to exist, then starts the kit and gives it
 * a known window, brightness, blend mode and font before clearing the screen. The writers build
 * their PNG and WAV content from code, so no stored assets are needed. Drawing is checked by
 * copying the back buffer, which pixel() reads through frame().
 */
#include "sdl_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable string; on failure path_ stays
    // empty, which SetUp asserts against and the destructor skips.
    std::string tmpl = (std::filesystem::temp_directory_path() / "sonabel_sdl_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void write_png(const std::string& path, int w, int h, const std::function<std::uint32_t(int x, int y)>& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        // Rows lie pitch bytes apart, which can be more than w * 4, so the step is made in bytes
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = fn(x, y);
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

static void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 255);
    out += static_cast<char>((v >> 8) & 255);
}
static void put32(std::string& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void write_wav(const std::string& path, int ms) {
    // 300 ms gives 13230 frames, so 52920 data bytes at 4 bytes a frame, and a RIFF size of 52956.
    // The product fits 32 bits up to 97391 ms.
    const unsigned frames = 44100u * static_cast<unsigned>(ms) / 1000u;
    std::string out = "RIFF";
    put32(out, 36 + frames * 4);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 44100);
    put32(out, 44100 * 4);
    put16(out, 4);
    put16(out, 16);
    out += "data";
    put32(out, frames * 4);
    for (unsigned i = 0; i < frames; ++i) {
        int v = static_cast<int>(2000.0 * std::sin(i * 2.0 * M_PI * 440.0 / 44100.0));
        // Left and right get the same sample; the mask keeps the low 16 bits, so -1 is stored as
        // 0xFFFF.
        put16(out, static_cast<unsigned>(v) & 0xFFFF);
        put16(out, static_cast<unsigned>(v) & 0xFFFF);
    }
    write_file(path, out);
}

void write_file(const std::string& path, const std::string& text, bool executable) {
    {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    if (executable) chmod(path.c_str(), 0755);
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void SdlKitTest::SetUp() {
    // SDL picks its drivers when its subsystems start, so both variables must be set before
    // kit::init.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(temp.path().empty());
    kit::set_window_mode(true);
    kit::set_window_title("ソナベル ver1.3");
    ASSERT_EQ(kit::init(), 0);
    ASSERT_EQ(kit::set_draw_target_back(), 0);
    kit::set_brightness(255, 255, 255);
    kit::set_blend_mode(kit::BLEND_NONE, 255);
    kit::set_font_face("メイリオ");
    kit::set_font_type(kit::FONT_ANTIALIASED_EDGE);
    kit::set_font_size(16);
    kit::set_font_thickness(6);
    ASSERT_EQ(kit::clear_screen(), 0);
}

void SdlKitTest::TearDown() { kit::shutdown(); }

std::vector<std::uint32_t> SdlKitTest::frame() {
    std::vector<std::uint32_t> f = kit::sdl_test::read_back_buffer();
    EXPECT_EQ(f.size(), 640u * 480u);
    return f;
}

Rgb SdlKitTest::pixel(int x, int y) {
    std::vector<std::uint32_t> f = frame();
    // The size check in frame() only records a failure and carries on, so this guards the index
    // below; -1 is a value no real channel has.
    if (f.size() != 640u * 480u) return Rgb{-1, -1, -1};
    return rgb_of(f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]);
}

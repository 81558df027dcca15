// The real SDL kit started on SDL's off-screen video driver and dummy sound
// driver, with a temporary folder for the pictures and sounds a test makes,
// and helpers to read the back buffer.
#pragma once

#include "kit/kit.h"
#include "kit/sdl/test_access/sdl_test_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

// A fresh temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a w x h PNG whose pixels come from fn(x, y) as 0xAARRGGBB.
void write_png(const std::string& path, int w, int h, const std::function<std::uint32_t(int x, int y)>& fn);
// Writes a 16-bit stereo 44.1 kHz WAV file of a quiet tone, ms long.
void write_wav(const std::string& path, int ms);
// Writes a file with this text (made executable when `executable`).
void write_file(const std::string& path, const std::string& text, bool executable = false);
std::string read_file(const std::string& path);

class SdlKitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pixel of the back buffer (reads the whole buffer; cache it when many
    // pixels are looked at, via frame()).
    Rgb pixel(int x, int y);
    std::vector<std::uint32_t> frame();
    static Rgb rgb_of(std::uint32_t p) {
        return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }

    TempFolder temp;
};

// Expects a colour within `tolerance` on every channel.
#define EXPECT_RGB_NEAR(actual, er, eg, eb, tolerance)                                              \
    do {                                                                                            \
        Rgb got_ = (actual);                                                                        \
        EXPECT_NEAR(got_.r, (er), (tolerance)) << "red";                                            \
        EXPECT_NEAR(got_.g, (eg), (tolerance)) << "green";                                          \
        EXPECT_NEAR(got_.b, (eb), (tolerance)) << "blue";                                           \
    } while (0)

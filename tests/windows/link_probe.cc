// Links the Windows desktop services with the system libraries a Windows
// build needs (comdlg32, winmm, shell32, ole32, user32), so a missing library
// or function shows here rather than in the first Windows build. It is not
// run: main_window and sleep_ms stand in for the platform verbs that are
// compiled with SDL (platform_win.cpp).
#include <cstdio>

#include "kit/kit.h"

namespace kit {
std::intptr_t main_window() { return 0; }
void sleep_ms(int) {}
}  // namespace kit

int main(int argc, char**) {
    if (argc > 1) {
        std::string path = "*.mp3";
        const kit::FileFilter filters[2] = {{"mp3ファイル", "*.mp3"}, {"wavファイル", "*.wav"}};
        kit::choose_open_file(path, filters, 2, 1, 0x1808);
        kit::message_box("テスト", "ソナベル ver1.3", kit::MB_OK | kit::MB_ICONERROR);
        kit::shell_open("Twitter.html");
        if (std::FILE* f = kit::open_new_file("probe.bin")) std::fclose(f);
        kit::WaveFormat format{1, 2, 44100, 176400, 4, 16, 0};
        std::intptr_t device = 0;
        if (kit::wave_out_open(&device, &format) == kit::WAVE_OK) {
            char buffer[4608];
            kit::WaveHeader header{};
            header.data = buffer;
            header.buffer_length = sizeof buffer;
            kit::wave_out_prepare_header(device, &header, sizeof header);
            kit::wave_out_unprepare_header(device, &header, sizeof header);
            kit::wave_out_close(device);
        }
        char text[256];
        kit::wave_out_get_error_text(2, text, sizeof text);
        kit::set_console_ctrl_handler(nullptr);
        kit::write_error_now(text);
        kit::sleep_ms(1);
        std::printf("%lld %s\n", kit::file_size("Twitter.html"), kit::file_name_part("C:\\Music\\Song.mp3"));
    }
    return 0;
}

// Peak memory of one analysis of a five-minute 44.1 kHz stereo song. The song
// is written first (in small pieces); the high-water mark of the process is
// then reset, so what is printed is the analysis alone. Run it under
// /usr/bin/time -v as well for the whole process.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "analysis/analysis.h"
#include "bench_music.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"

namespace {

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    std::string templ = (std::filesystem::temp_directory_path() / "sonabel-memory-XXXXXX").string();
    if (!mkdtemp(templ.data())) return 1;
    std::filesystem::path song = std::filesystem::path(templ) / "song.wav";
    if (!bench_music::write_song(song.string(), seconds)) return 1;

    game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
    chosen_path_buffer = song.string();
    chosen_path = chosen_path_buffer.c_str();

    long before = status_kb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    bool made = analyze_music();
    long peak = status_kb("VmHWM:");

    std::printf("song: %d s, data %d bytes (%.1f MiB)\n", seconds, data_size, data_size / 1048576.0);
    std::printf("analysis: %s, %d records, %d level values\n", made ? "chart made" : "refused", game.ene_count,
                game.bar_count);
    std::printf("resident before: %ld KiB, peak during analysis: %ld KiB, growth: %ld KiB (%.2f x data)\n", before,
                peak, peak - before, (peak - before) * 1024.0 / data_size);
    std::filesystem::remove_all(templ);
    return made ? 0 : 1;
}

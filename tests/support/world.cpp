#include "support/world.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "analysis/analysis.h"
#include "field/ship.h"
#include "kit/headless/headless.h"
#include "music/mp3_to_wav.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "field/scoring.h"

void reset_world() {
    std::free(game.ene);
    game = GameState{};
    ship = Ship{};
    bar_tick = 0;
    last_move_code = 0;
    chosen_path_buffer.clear();
    chosen_path = nullptr;
    if (music_file) std::fclose(music_file);
    music_file = nullptr;
    for (unsigned char& b : wav_header) b = 0;
    data_size = 0;
    data_offset = 44;
    interrupted = 0;
    wav_data_limit = INT32_MAX;
    sample_count = 0;
    block_pos = 0;
    ene_used = 0;
    peak_level = block_peak = loudness_sum = 0;
    sweep_allowed = true;
    headless::reset();
}

void WorldTest::SetUp() {
    reset_world();
    previous_ = std::filesystem::current_path();
    std::string templ = (std::filesystem::temp_directory_path() / "sonabel-test-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    ASSERT_NE(made, nullptr);
    dir = made;
    std::filesystem::current_path(dir);
}

void WorldTest::TearDown() {
    reset_world();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

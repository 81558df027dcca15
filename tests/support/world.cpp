#include "support/world.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "kit/headless/headless.h"
#include "shell/game_world.h"

void reset_world() {
    reset_game_world();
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

// Shared test scaffolding: a fresh game world for every test, run in a
// temporary folder of its own (the game reads and writes the current folder).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Puts the game state, every module's state and the headless kit back to
// their program-start values.
void reset_world();

// A test that starts from a fresh world inside a fresh, empty current folder,
// removed again afterwards.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir;   // the current folder during the test

private:
    std::filesystem::path previous_;
};

// Writes a file with the given bytes.
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

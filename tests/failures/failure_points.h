// The named failure points whose outcome the game's rules lay down, and the
// judgement of one cycle run with a point failing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "failures/cycle_record.h"

// What a failing point must lead to.
struct FailurePoint {
    const char* name;       // what fails, in the game's words
    const char* operation;  // "malloc", "new", "fopen", ... as the injector names it
    const char* site;       // the game's function that asks
    int status;             // the exit status: 1, or 0 when the game goes on
    const char* message;    // the message box shown (newlines as spaces); nullptr: none
    int occurrence = 1;     // which call of the site a case fails (the rule holds for all)
};

// The table, in the order a cycle reaches the points.
const std::vector<FailurePoint>& failure_points();
// The entry for a failed point's line ("allocation 12 malloc f() (file:line)"),
// or nullptr.
const FailurePoint* failure_point_for(const std::string& failed_point);

// The kind of point an operation is.
failpoints::Kind kind_of(const char* operation);

// The messages with which the game ends at a failure (status 1).
bool is_fatal_message(const std::string& text);

// What the clean run showed: the chart that was played and the share page
// as it was opened; and the player's own files in the folder (the song
// among them), which stay as they were.
struct Expected {
    std::string chart;
    std::string page;
    std::vector<std::filesystem::path> players_files;
};

// "" when the run ended as it must with its point failing; else what went
// wrong.
std::string judge(const CycleRun& run, const Expected& reference);
// The sanitizers' reports in the run's standard error, or "".
std::string sanitizer_report(const CycleRun& run);
// A run, for a failure message.
std::string describe(const CycleRun& run);
// How a run that passed ended, in a few words: "status 0 at End", "status 1,
// box \"...\"", "status 1 at start".
std::string describe_outcome(const CycleRun& run);
// "f() (file:line)" of a point's line.
std::string site_of(const std::string& point);

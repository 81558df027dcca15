// One run of the failure loop's cycle as its folder records it, whichever
// kit played it: the folder made for it, the wait for the game's process,
// and what the run's record files say (cycle_script.h writes them, beside
// the injector's "points" and the game's "outcome").
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failures/failure_injector.h"

struct CycleRun {
    // how the child ended
    bool exited = false;      // by exit(), with status
    int status = -1;
    int signal = 0;           // the signal that ended it, when not exited
    bool timed_out = false;
    std::string errors;       // its standard error
    // what the injector saw
    long allocations = 0;     // allocation points reached
    long file_operations = 0; // file-operation points reached
    std::string failed_point; // "" when no point failed
    std::vector<std::string> points;  // every point, when described
    // what the game did
    std::vector<std::string> message_boxes;
    bool played = false;
    std::string chart;        // the chart as it was played (count and digest)
    bool result_shown = false;
    std::vector<std::string> opened_pages;  // the page as it was when opened
    bool ended_by_end = false;  // "End" chosen in the menu at the end
    bool lost = false;          // the script did not find its way
    // The point failed before the game showed its first frame (recorded by
    // the real kit's runs only): the kit could not start.
    bool failed_at_start = false;
    std::filesystem::path folder;  // the run's current folder, kept after it
};

struct CycleSetup {
    std::filesystem::path song;  // copied into the run's folder
    // More of the player's files, copied in beside it.
    std::vector<std::filesystem::path> players_files;
    failpoints::Plan plan;       // ordinal 0: fail nothing
    bool describe_every_point = false;
    int timeout_seconds = 120;
};

// Two seconds of music, loud enough for a chart of several formations,
// short enough for hundreds of runs, under a name long enough to live on
// the heap: an MP3, and a WAV of the name its conversion wants.
struct Songs {
    std::filesystem::path mp3, wav;
};
Songs make_songs(const std::filesystem::path& root);

// A new folder under root for the next run, with the song and the player's
// files copied in; CycleRun::folder names it.
CycleRun prepare_run(const CycleSetup& setup, const std::filesystem::path& root);
// Waits for the game's process (killed after the setup's timeout) and reads
// what the run left in its folder.
void finish_run(pid_t pid, const CycleSetup& setup, CycleRun& run);

std::string read_text(const std::filesystem::path& path);

// The player of the failure loop's cycle, for either kit: which screen a
// frame shows (by the texts drawn on it), which keys to hold on it, and the
// record the run leaves in its folder for the test to read: "played" (the
// chart as the play got it), "result", "opened" (each share page as it was
// opened), "end chosen" and "lost".
#pragma once

#include <string>
#include <vector>

// A text as the game drew it on a frame.
struct ShownText {
    int x = 0, y = 0;
    std::string text;
};

// What a frame shows, for the script.
enum class ShownScreen { OTHER, TITLE, MENU, DIFFICULTY, PLAY, RESULT };
ShownScreen screen_of(const std::vector<ShownText>& frame);

// Once per presented frame. stop_music makes the music end at once (the
// play then runs out its last frames); it is called once, on the first
// frame of the play.
void script_saw_frame(const std::vector<ShownText>& frame, void (*stop_music)());
// Whether the key (kit::KEY_...) is down in the frame after the frame-th.
bool script_holds(const std::vector<ShownText>& frame, int key, int frame_number);
// The share page, as it was when it was handed to the browser.
void script_saw_page_opened();

// Appends a line to a record file of the run's folder.
void append_record(const char* file, const std::string& line);

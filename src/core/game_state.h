// The one record of state that the whole game shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


struct Bullet;  // one record of the chart (field/bullet.h)

// Records of the chart's block when a song is chosen: Music Select
// allocates them, and the WAV reader counts them as the analysis' room.
constexpr int CHART_START_RECORDS = 10000;

struct GameState {
    // screens and input
    int quit_request = 0;
    int fade_level = 0;
    bool fade_falling = false;
    int menu_cursor = 0;
    int key_repeat = 0;
    int title_image = -1;
    int field_image = -1;

    // chart and music
    Bullet* ene = nullptr;   // one malloc'd block of Bullet records
    int ene_count = 0;
    bool chart_ready = false;
    int music_sound = -1;
    const char* song_name = nullptr;  // file-name part of the chosen path
    bool wav_is_temporary = false;
    std::string wav_path;             // the temporary WAV file actually made
    // The bars' heights (0..12), a byte each: an hour's song has 3.6
    // million of them, and the page holds them in its tab's memory.
    std::vector<std::int8_t> bar_levels;
    int bar_count = 0;
    int bar_position = 0;
    int bullet_images[6] = {-1, -1, -1, -1, -1, -1};

    // play
    int difficulty = 0;
    float play_clock = 0.0f;
    int end_countdown = 100;
    int score = 0;
    int best_score = 0;
    int hit_penalty = 0;
    int pending_points = 0;
    float direction_rates[4] = {0, 0, 0, 0};  // left, up, right, down
    int intro_state = 0;
    const char* intro_text = nullptr;
    char game_over_text[16] = {};
    int game_over_y[16] = {};
    int game_over_index = 0;
};

extern GameState game;

// The score below which the play is lost: best_score / 5000 * 5000 - 5000.
int game_over_line();
// The play goes on while the score is above the line or the line is negative.
bool is_alive();

// The game's window title and message box caption.
extern const char* const GAME_TITLE;

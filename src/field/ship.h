// The player's ship.
#pragma once

// Holds the ship's state for the whole program in one object; an image or sound of -1 means none
// is loaded.
struct Ship {
    int image = -1;
    int hit_sound = -1;
    int effect_volume = 0;
    int volume_display_frames = 0;
    float x = 0, y = 0;
    float trail_x[3] = {0, 0, 0};
    float trail_y[3] = {0, 0, 0};
    float goal_x = 0, goal_y = 0;
    float speed = 0;
    // While above 0, check_hit reports no hit and movement earns nothing.
    short invincible_frames = 0;
    bool move_up = false;
    bool move_down = false;
    bool move_right = false;
    bool move_left = false;
};

extern Ship ship;

// The ship at its start (100, 220), not invincible, with its picture and
// hit sound loaded anew at volume 50; a new chart (menu cursor 0) also gets
// its six bullet pictures anew. A picture or sound that cannot be loaded
// stays a handle of -1, which draws or plays nothing.
void init_field();
// Moves the goal 3 pixels ahead of the ship in each held direction, inside
// the field (goal y 60..420, goal x below 490, ship x above 40).
void steer();
// A full speed step towards the goal while any direction is held, and the
// trail of the last three positions moved on.
void move_ship();
// The held directions from a heading code: "U", "D", "R", "L" (the first
// letter counts), "UR", "UL", "DR", "DL", or "N" (none held). Any other
// code, and null, leave them as they were.
void set_direction(const char* code);
// Looks at the first `count` chart records (at most all of them): true when
// the ship, not invincible, lies inside one that can hit (the sweeping lines
// never do), which plays the hit sound and makes it invincible for 100
// frames; otherwise an invincible ship counts one frame down. false without
// a chart.
bool check_hit(int count);
// The ship and its fading trail, blinking every other frame while
// invincible; leaves the blend mode at none.
void draw_ship();
// The effect volume's text while it is on display, one frame fewer each
// call.
void draw_volume_display();
// One frame of the player's keys: the heading and its points from the
// arrow keys (every diagonal whose two keys are held runs, the later
// heading stays), and Z/X for the effect volume in steps of 5 (0..255).
void handle_input();

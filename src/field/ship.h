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

void init_field();
void steer();
void move_ship();
void set_direction(const char* code);
bool check_hit(int count);
void draw_ship();
void draw_volume_display();
void handle_input();

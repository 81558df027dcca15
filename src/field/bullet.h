// One bullet of the play field: chart records and the intro's sweep lines.
#pragma once

struct Bullet {
    int image;
    float x;
    float y;
    float initial_x;
    float initial_y;
    float origin_x;
    float origin_y;
    float target_x;
    float target_y;
    float initial_angle;
    float angle;
    float speed;
    float time;
    float initial_time;
    int width;
    int height;
    int kind;
    int initial_kind;
    bool initial_redirect;
    bool redirect;

    // image = bullet_images[image_index]; index 3 (violet) also moves the aim
    // origin to where the bullet is now; then kind = kind.
    void set_kind(int kind, int image_index);
    // Captures the ship as the aim target when the capture rules hold; true
    // when the bullet is live at this clock.
    bool update_target(float clock, float ship_x, float ship_y);
    // One frame of motion: aiming, leaving the field, the redirect.
    void move();
    // Writes width/height from the kind and draws the bullet.
    void draw();
    // Back to the state the chart placed it in (Retry).
    void restore_initial();
};

#include "field/ship.h"

Ship ship;

void init_field() {}
void steer() {}
void move_ship() {}
void set_direction(const char*) {}
bool check_hit(int) { return false; }
void draw_ship() {}
void draw_volume_display() {}
void handle_input() {}

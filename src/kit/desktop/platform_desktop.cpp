// The platform verbs Linux and Windows share (kit/platform.h): a desktop
// window needs nothing from the game's thread between frames, the timer
// holds each frame to its time, and the pictures are there from the start. A
// desktop window takes any size: the kit scales the picture into it.
#include "kit/kit.h"
#include "kit/sdl/pacing.h"

namespace kit::sdl {

double wait_for_frame(double next_frame_ms) { return wait_by_timer(next_frame_ms); }

bool window_is_the_picture() { return false; }

bool switch_full_screen_by_platform() { return false; }

// Every picture is in the game's folder from the start.
bool picture_on_its_way(const std::string&) { return false; }
bool wait_for_picture(const std::string&) { return true; }

}  // namespace kit::sdl

namespace kit {

void yield_between_frames() {}

// The converter decodes on the game's own thread: the desktops' cores are
// fast enough, and the native decoder takes a five-minute song in a blink.
bool decoded_mp3_open(const char*) { return false; }
int decoded_mp3_next(short*, short*) { return DECODED_MP3_LOST; }
void decoded_mp3_close() {}

}  // namespace kit

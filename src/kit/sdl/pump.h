// The message pump (pump.cpp), for the kit's own waits outside the game's
// frames (a file dialog, a message box).
#pragma once

namespace kit::sdl {

// Handles pending window events; records a closed window. Returns the state
// of pump_messages (0 or -1).
int pump_events();

}  // namespace kit::sdl

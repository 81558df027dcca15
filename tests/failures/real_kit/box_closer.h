// The failure loop's player closes the game's message boxes as soon as they
// show, as a player's click would: the X server's windows on Linux
// (sdl/box_closer_x11.cpp), the process's dialog windows on Windows
// (win/box_closer_win.cpp).
#pragma once

// Starts the thread that closes them.
void start_closing_message_boxes();
// The game's window as it is now (the driver asks at every present and
// before every box), so that it is never taken for a box.
void note_game_window();
// While true, the game has asked for a box: closed even before the game's
// window is known.
void note_box_asked(bool asked);

// The real window as the game has it when a preparation starts: opened as
// the game opens it, the game's face and a frame of the difficulty screen
// shown. Shared by the preparation benchmarks on Linux and under Wine.
#pragma once

#include "kit/kit.h"

namespace bench_window {

// 0, or 4 when the window can't be opened.
inline int open_at_difficulty_screen() {
    kit::set_window_mode(true);
    kit::set_window_title("ソナベル ver1.3");
    if (kit::init() == -1 || kit::set_draw_target_back() == -1) return 4;
    kit::set_font_face("メイリオ");
    kit::set_font_type(kit::FONT_ANTIALIASED_EDGE);
    kit::set_brightness(255, 255, 255);
    // a frame of the difficulty screen, as the player saw it last
    kit::clear_screen();
    kit::draw_text(280, 200, "Normal", kit::pack_color(255, 255, 255), 0);
    kit::present();
    return 0;
}

}  // namespace bench_window

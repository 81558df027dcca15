#include "shell/program.h"

#include <cstdlib>

#include "analysis/analysis.h"
#include "field/intro.h"
#include "field/ship.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "core/lifecycle.h"
#include "shell/result.h"
#include "field/scoring.h"
#include "shell/screens.h"

namespace {


// Waits out a held Escape so that the next screen does not take it too.
void wait_escape_release() {
    while (kit::key_down(kit::KEY_ESCAPE)) {
        if (kit::pump_messages() == -1) break;
    }
    game.quit_request = 0;
}

void end_of_play() {
    kit::stop_sound(game.music_sound);
    kit::set_font_size(16);
    kit::set_font_thickness(6);
    if (game.quit_request == -1) {
        wait_escape_release();
        return;
    }
    if (is_alive()) {
        game.fade_level = 0;
        game.fade_falling = false;
        kit::set_brightness(255, 255, 255);
        result_screen();
        if (game.quit_request == -1)
            wait_escape_release();
        else
            kit::wait_ms(1000);
    }
    // A lost play has shown its game-over animation: straight to the title.
}

// "Music Select": a fresh chart block, the music file, the difficulty and
// the analysis. false when the cycle ends without a play.
bool prepare_new_chart() {
    std::free(game.ene);
    game.ene = nullptr;
    game.chart_ready = false;
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * CHART_START_RECORDS));
    if (!game.ene) {
        kit::delete_all_images();
        fail_for_chart_memory();
    }
    if (!choose_music_file()) return false;
    game.fade_level = 0;
    game.fade_falling = false;
    game.menu_cursor = 0;
    game.key_repeat = 0;
    difficulty_screen(false);
    if (game.quit_request == -1) {
        wait_difficulty_escape();
        return false;
    }
    if (!analyze_music()) return false;
    // The last record the analysis wrote is not kept. A chart of fewer than
    // two records (silent or very short music) is an empty chart: the play
    // still runs, with the music and no bullets.
    if (game.ene_count >= 2) {
        void* shrunk = std::realloc(game.ene, sizeof(Bullet) * static_cast<size_t>(game.ene_count - 1));
        if (!shrunk) {
            std::free(game.ene);
            game.ene = nullptr;
            fail_for_chart_memory();
        }
        game.ene = static_cast<Bullet*>(shrunk);
    }
    game.chart_ready = true;
    return true;
}

void run_cycle() {
    wait_title_release();
    if (game.quit_request == -1) shut_down();
    game.menu_cursor = 0;
    game.fade_level = 0;
    game.fade_falling = false;
    menu_screen();
    if (game.quit_request == -1) shut_down();
    wait_menu_release();
    if (game.quit_request == -1) shut_down();
    init_field();

    bool playing = false;
    if (game.menu_cursor == 0) {
        playing = prepare_new_chart();
    } else if (game.menu_cursor == 1 && game.chart_ready) {
        difficulty_screen(true);
        playing = game.quit_request != -1;
        if (!playing) wait_difficulty_escape();
    }
    // Otherwise the menu ended without a choice (its screen could not be
    // cleared): with no chart to retry there is nothing to play.
    if (playing) play();

    kit::set_brightness(255, 255, 255);
    game.play_clock = 0.0f;
    game.end_countdown = 100;
    title_screen();
}

}  // namespace

int run_game() {
    watch_for_unforeseen_ends();
    kit::set_window_mode(true);
    kit::set_window_title(GAME_TITLE);
    if (kit::init() == -1 || kit::set_draw_target_back() == -1) fail_to_start();
    game.field_image = kit::load_image("Resorce\\BGI.png");
    game.title_image = kit::load_image("Resorce\\TOP.png");
    kit::set_font_face("メイリオ");
    kit::set_font_type(kit::FONT_ANTIALIASED_EDGE);
    kit::set_brightness(255, 255, 255);
    game.play_clock = 0.0f;
    game.end_countdown = 100;
    title_screen();
    while (game.quit_request != -1) run_cycle();
    shut_down();
}

void start_play(const char* song_name) {
    static const int penalties[5] = {0, 1000, 2500, 5000, 10000};
    static const char letters[8] = {'G', 'a', 'm', 'e', 'O', 'v', 'e', 'r'};
    game.score = 5000;
    game.best_score = 0;
    game.hit_penalty = (game.difficulty >= 0 && game.difficulty <= 4) ? penalties[game.difficulty] : 0;
    for (int k = 0; k < 8; ++k) {
        game.game_over_text[2 * k] = letters[k];
        game.game_over_text[2 * k + 1] = '\0';
    }
    game.game_over_index = 0;
    game.pending_points = 0;
    for (float& rate : game.direction_rates) rate = 1.0f;
    for (int& y : game.game_over_y) y = -100;
    reset_intro(song_name);
}

float advance_play_clock(float clock, int t0, int t1) {
    double dt = (t1 - t0) / 1000.0;
    if (dt <= 0.001) {
        kit::wait_ms(1);
        return static_cast<float>(clock + 0.001);
    }
    return static_cast<float>(dt + 0.03 + clock);
}

bool play_frame_logic() {
    kit::set_blend_mode(kit::BLEND_NONE, 255);
    kit::draw_image_stretched(0, 0, 640, 480, game.field_image, false);
    draw_score_line();
    draw_level_bars();
    steer();
    move_ship();
    run_intro(game.play_clock, ship.x, ship.y);
    if (is_alive()) {
        if (game.difficulty != 0 && check_hit(game.ene_count - 1)) apply_hit();
    } else {
        set_direction("N");
        if (game_over_step()) return false;
    }
    for (int i = 0; i < game.ene_count - 1; ++i) {
        Bullet& bullet = game.ene[i];
        if (bullet.update_target(game.play_clock, ship.x, ship.y)) {
            bullet.move();
            bullet.draw();
        }
    }
    draw_ship();
    draw_volume_display();
    if (is_alive()) handle_input();
    return true;
}

void play() {
    start_play(game.song_name);
    kit::play_sound(game.music_sound);
    game.quit_request = kit::pump_messages();
    while (game.quit_request != -1) {
        if (kit::clear_screen() == -1) break;
        int t0 = kit::clock_ms();
        if (!play_frame_logic()) break;
        if (kit::key_down(kit::KEY_ESCAPE)) {
            game.quit_request = -1;
            break;
        }
        if (kit::sound_playing(game.music_sound) == 0 && is_alive()) {
            game.end_countdown -= 1;
            if (game.end_countdown <= 0) break;
        }
        kit::present();
        int t1 = kit::clock_ms();
        game.play_clock = advance_play_clock(game.play_clock, t0, t1);
        game.quit_request = kit::pump_messages();
    }
    end_of_play();
}

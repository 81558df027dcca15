#!/usr/bin/env bash
# Closing the game window (a desktop's close button) on one screen ends the
# game with exit status 0 and leaves no temporary WAV file behind.
# usage: close_window.sh title|menu|difficulty|analysis|play|result
screen="${1:?which screen}"
E2E_NAME="${E2E_NAME:-close_on_$screen}"
source "$(dirname "$0")/lib.sh"
e2e_setup

temporary=""
case "$screen" in
    analysis)
        # The demo song (about a minute) is converted into demo_song.wav.
        [ -f "$SONABEL_RUN_DIR/songs/demo_song.mp3" ] || fail "no demo song in $SONABEL_RUN_DIR/songs"
        answer_dialog "$SONABEL_RUN_DIR/songs/demo_song.mp3"
        temporary="$RUN/demo_song.wav"
        ;;
    play | result)
        mkdir -p "$E2E_DIR/music"
        # Twenty seconds: the play stays up through many looks.
        make_mp3 "closing.mp3" --kind tune --seconds 20
        mv "$RUN/closing.mp3" "$E2E_DIR/music/"
        answer_dialog "$E2E_DIR/music/closing.mp3"
        temporary="$RUN/closing.wav"
        ;;
    title | menu | difficulty)
        make_song "closing.wav" --kind tune --seconds 2
        answer_dialog "$RUN/closing.wav"
        ;;
    *) fail "unknown screen $screen" ;;
esac
start_game

case "$screen" in
    title) wait_screen title 20 title ;;
    menu)
        wait_screen title 20 title
        key Return
        wait_screen menu 10 menu
        ;;
    difficulty) title_to_difficulty ;;
    analysis)
        # The progress screen is up for a fraction of a second: the game
        # runs in slices until it shows, and stays stopped on it until the
        # close has been asked.
        title_to_difficulty
        key Return 0.1
        step_game analysis
        keep_png "$E2E_DIR/analysis.ppm" analysis
        log "screen: analysis"
        ;;
    play)
        title_to_difficulty
        key Return 0.1
        wait_screen play 60 play
        ;;
    result)
        title_to_difficulty
        key Return 0.1
        wait_screen play 60 play
        wait_screen result 90 result noshare
        ;;
esac
if [ -n "$temporary" ]; then
    [ -f "$temporary" ] || fail "no temporary $(basename "$temporary") while on the $screen screen"
fi
close_game_window
resume_game
expect_exit 0 30
if [ -n "$temporary" ]; then
    [ ! -e "$temporary" ] || fail "the temporary $(basename "$temporary") is still there after the game ended"
fi
leftovers="$(find "$RUN" -maxdepth 1 -name '*.wav' ! -name 'ピチューン効果音.wav' ! -name closing.wav)"
[ -z "$leftovers" ] || fail "WAV files left in the run folder: $leftovers"

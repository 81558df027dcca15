#!/usr/bin/env bash
# The progress screen of a long song's analysis moves: two screenshots taken
# while it runs show different percentages, and the play starts after it.
#
# The analysis of a two-minute song takes well under a second, and the
# progress screen is up only for its second pass; screenshots catch it with
# the game run in slices (step_game).
source "$(dirname "$0")/lib.sh"
e2e_setup

# Two minutes: the demo song twice over, made here and removed with the run
# folder.
demo="$SONABEL_RUN_DIR/songs/demo_song.wav"
[ -f "$demo" ] || fail "no demo song at $demo"
python3 - "$demo" "$RUN/long song.wav" <<'EOF' || fail "cannot make the long song"
import sys, wave
src = wave.open(sys.argv[1], "rb")
params, frames = src.getparams(), src.readframes(src.getnframes())
out = wave.open(sys.argv[2], "wb")
out.setparams(params)
for _ in range(2):
    out.writeframes(frames)
out.close()
EOF
answer_dialog "$RUN/long song.wav"
start_game

title_to_difficulty
key Return 0.1

# The game in slices until a screenshot shows the progress screen, then on
# until one shows another percentage (the pixels of its line differ).
step_game analysis-1
python3 "$E2E_HERE/shot.py" check "$E2E_DIR/analysis-1.ppm" analysis || fail "not the progress screen"
percentage() { python3 "$E2E_HERE/shot.py" stats "$1" 276 216 90 28; }
first="$(percentage "$E2E_DIR/analysis-1.ppm")"
moved=""
for attempt in $(seq 1 40); do
    step_game analysis-2
    if [ "$(percentage "$E2E_DIR/analysis-2.ppm")" != "$first" ]; then
        moved=1
        break
    fi
done
[ -n "$moved" ] || fail "the percentage did not move"
keep_png "$E2E_DIR/analysis-1.ppm" analysis-first
keep_png "$E2E_DIR/analysis-2.ppm" analysis-later
log "the percentage moved between two screenshots"
resume_game

wait_screen play 30 play
key Escape
wait_screen title-again 20 title
key Escape
expect_exit 0 20

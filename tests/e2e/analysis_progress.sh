#!/usr/bin/env bash
# The progress screen of a long song's analysis moves: two screenshots taken
# while it runs show different percentages, and the play starts after it.
#
# The analysis of five minutes of music takes well under a second, and the
# progress screen is up only for its second pass; so that screenshots can
# catch it, the run slows the game down while it analyses (slow_game).
source "$(dirname "$0")/lib.sh"
e2e_setup

# About five minutes: the demo song five times over, made here and removed
# with the run folder.
demo="$SONABEL_RUN_DIR/songs/demo_song.wav"
[ -f "$demo" ] || fail "no demo song at $demo"
python3 - "$demo" "$RUN/long song.wav" <<'EOF' || fail "cannot make the long song"
import sys, wave
src = wave.open(sys.argv[1], "rb")
params, frames = src.getparams(), src.readframes(src.getnframes())
out = wave.open(sys.argv[2], "wb")
out.setparams(params)
for _ in range(5):
    out.writeframes(frames)
out.close()
EOF
answer_dialog "$RUN/long song.wav"
start_game

title_to_difficulty

slow_game
key Return 0.1

# Screenshots as fast as they come until the play shows (or 120 s pass);
# looking at a shot takes longer than taking one, so only every eighth is
# looked at on the way, for the play, and the rest afterwards.
end=$(( $(now_ms) + 120000 ))
count=0
while :; do
    game_running || fail "the game ended during the analysis"
    [ "$(now_ms)" -lt "$end" ] || fail "no play within 120 s"
    import -window "$E2E_WINDOW" -depth 8 "$E2E_DIR/poll-$count.ppm" 2>>"$E2E_DIR/import.log" || continue
    rm -f "$E2E_DIR/poll-$((count - 40)).ppm"  # only the last 40 are kept
    count=$((count + 1))
    if [ $((count % 8)) = 0 ] &&
        python3 "$E2E_HERE/shot.py" check "$E2E_DIR/poll-$((count - 1)).ppm" play >/dev/null; then
        break
    fi
done
full_speed
# The progress screen came just before the play: looked for backwards.
progress=()
for ((i = count - 1; i >= 0 && i >= count - 40; i--)); do
    if python3 "$E2E_HERE/shot.py" check "$E2E_DIR/poll-$i.ppm" analysis >/dev/null; then
        progress=("poll-$i.ppm" "${progress[@]}")
    elif [ "${#progress[@]}" -gt 0 ]; then
        break
    fi
done
log "${#progress[@]} screenshots of the progress screen among $count"
[ "${#progress[@]}" -ge 2 ] || fail "the progress screen was caught ${#progress[@]} times, not twice"

# The percentage's pixels (the line at (280, 220)) of the first and the last
# progress screenshot differ: the percentage moved.
first="${progress[0]}"
last="${progress[${#progress[@]}-1]}"
python3 - "$E2E_DIR/$first" "$E2E_DIR/$last" <<'EOF' || fail "the percentage did not move between the two screenshots"
import sys
def region(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    w = int(fields[1])
    pixels = data[pos + 1:]
    return [pixels[(y * w + x) * 3:(y * w + x) * 3 + 3] for y in range(216, 244) for x in range(276, 366)]
sys.exit(0 if region(sys.argv[1]) != region(sys.argv[2]) else 1)
EOF
keep_png "$E2E_DIR/$first" analysis-first
keep_png "$E2E_DIR/$last" analysis-later
log "the percentage moved between two screenshots"

wait_screen play 20 play
key Escape
wait_screen title-again 20 title
key Escape
expect_exit 0 20

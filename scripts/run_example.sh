#!/usr/bin/env bash
# Sets up the machine, builds quorbel_py312 and runs the example game with it,
# in a window on the current display if there is one. Without a display it
# plays a short round on a private Xvfb, pressing a few keys with xdotool, and
# saves a screenshot of the last frame (QUORBEL_SCREENSHOT, default
# build/game-screenshot.png).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$QUORBEL_ROOT"

bash scripts/setup.sh
bash scripts/build.sh 3.12

game() {
    QUORBEL_MODULE="$(module_name 3.12)" PYTHONPATH="$(build_dir 3.12)" \
        "$(find_python 3.12)" examples/game.py "$@"
}

if [ -n "${DISPLAY:-}" ] && display_reachable "$DISPLAY"; then
    log "Running examples/game.py on $DISPLAY"
    game "$@"
    exit 0
fi

# No display: play a short unattended round on a private Xvfb. The game runs
# at 60 frames a second, so the key presses below land while it runs.
trap stop_xvfb EXIT
start_xvfb
shot="${QUORBEL_SCREENSHOT:-$QUORBEL_ROOT/build/game-screenshot.png}"
log "No display: running examples/game.py on Xvfb $DISPLAY for 300 frames"
game --frames 300 --screenshot "$shot" "$@" &
game_pid=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorbel Collector$' | head -n 1)"
xdotool windowfocus --sync "$window"
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
hold Right 0.7   # walks into the first coin
hold Up 0.5
hold d 0.6       # WASD works too
hold Down 0.3
wait "$game_pid"
echo "Screenshot of the last frame: $shot"

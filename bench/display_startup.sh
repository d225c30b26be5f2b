#!/usr/bin/env bash
# The big-screen program's two figures: start-up, from launch to the first painted frame of the room
# search, read from the program's own frame log (DISPLAY_FRAMES); then its resident memory through a
# whole game against a host in another process (build/bench/display_bench). Runs in a virtual X server.
#
#   bash bench/display_startup.sh [runs]     (after the program and the benches are built in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
program=./build/src/program/zilofa
runs=${1:-5}
[ -x "$program" ] || { echo "build zilofa first (bash scripts/run --help)" >&2; exit 1; }

measure() {
    local log; log=$(mktemp)
    local home; home=$(mktemp -d)
    local start end pid
    # Both teams already bound, so the program opens on the room search.
    mkdir -p "$home/Zilofa/zilofa"
    cat >"$home/Zilofa/zilofa/display_preferences.json" <<'JSON'
{"display_controls_v3": "{\"team1\":{\"buzz\":\"key:458756\",\"buzzLabel\":\"A\"},\"team2\":{\"buzz\":\"key:458767\",\"buzzLabel\":\"L\"}}"}
JSON
    start=$(date +%s%N)
    HOME="$home" XDG_DATA_HOME="$home" SDL_AUDIODRIVER=dummy DISPLAY_FRAMES="$log" QT_QPA_PLATFORM=xcb \
        "$program" display >/dev/null 2>&1 &
    pid=$!
    # The first line that is not a phase mark is the first painted frame.
    until grep -qv '^#' "$log" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended early" >&2; return 1; fi
        sleep 0.002
    done
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -rf "$log" "$home"
    echo $(( (end - start) / 1000000 ))
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
figures=()
for _ in $(seq "$runs"); do figures+=("$(measure)"); done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "launch to first frame of the room search (ms): ${figures[*]}"
echo "median: $(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p") ms"

if [ -x ./build/bench/display_bench ]; then
    SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb ./build/bench/display_bench | grep -E "resident|kept"
else
    echo "resident memory: build the benches first (cmake --build build --target display_bench)"
fi

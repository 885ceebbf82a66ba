#!/usr/bin/env bash
# Frame busy times where players see them: the real window, in a private X
# server (Xvfb), where it draws through SDL's renderer. A frame's busy time
# is the time it spends outside the loop's waits (pacing and resting), from
# the end of the wait before it to the moment it is shown.
#   bench/window_frames.sh [build-dir] [runs] [session-seconds]
# Two kinds of run, each repeated runs times (default 3):
#   session   an autoplayed game from a board in progress, session-seconds
#             long (default 30): median, 99th percentile and slowest frame
#   scenes    every bench/scenes/NAME.board.json with NAME.moves: that board
#             becomes the game in progress and the moves are played (with
#             the program's options of NAME.args, one a line, when there is
#             one); the slowest and the median frame after its first settled
#             turn
# The frames up to the first settled turn (the loader, the art, the frame
# that builds the board and its effects' pictures) are not counted. Each
# figure is the median over the runs. The floor beside them: the same
# figures of bench/minimal_window.cpp --frames, which draws one texture over
# the whole window each frame and presents it (what a frame drawn over the
# game's backdrop costs at the least), after its first second: the first
# frames of any new window under Xvfb cost 12-14 ms while the renderer warms
# up, as the game's start-up frames do, which are not counted either. The
# build directory defaults to build/release (scripts/build.sh release).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-3}
session_seconds=${3:-30}
floor_warmup_seconds=1
game="$build/gemglide"
minimal="$build/bench/minimal_window"
# shellcheck source=bench/window_lib.sh
source "$here/bench/window_lib.sh"
need_program "$game" "$minimal"
start_xvfb
export GEMGLIDE_LOAD_TIME=0.2
# Under Xvfb a vsynced present waits for the X server's timed stand-in for a
# vertical blank, and the wait would count as busy time: after any change of
# load the loop's own pacing takes some 30 frames to fall back in step with
# that timer, while presents wait up to a whole frame (even the floor's first
# half second then measures 16 ms falling to 2 ms). Without vsync a present
# only works, and both programs sleep off the rest of the frame themselves.
export SDL_RENDER_VSYNC=0

prepare_profile "$game" "$work/board"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : 0) }'; }

# frames FILE TRACE [COLUMN]: the busy microseconds (or, with COLUMN 4, the
# draw calls) of the frames of FILE after the first settled turn of TRACE,
# one a line.
frames() {
  local first
  first=$(grep -m1 '"kind":"turn"' "$2" | grep -o '"t":[0-9.e+-]*' | cut -d: -f2)
  [ -n "$first" ] || { echo "no settled turn in $2" >&2; exit 1; }
  awk -v t0="$first" -v c="${3:-2}" '$1 > t0 + 0.0001 { print $c }' "$1"  # the frames file rounds its times
}

# One game in the window: run NAME ARGS... (the profile is $work/run).
run() {
  local name=$1
  shift
  GEMGLIDE_REPORT_FRAMES="$work/$name.frames" "$game" --verbose --data-dir "$work/run" --trace "$work/$name.trace" "$@" \
    >"$work/$name.log" 2>&1 || { echo "the $name run failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
}

# stats FILE: "median p99 max" of the numbers in FILE, in milliseconds.
stats() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    p = int(NR * 0.99); if (p < 1) p = 1
    printf "%.2f %.2f %.2f\n", v[int((NR + 1) / 2)] / 1000, v[p] / 1000, v[NR] / 1000 }'
}

: >"$work/session.figures"
: >"$work/floor.figures"
for i in $(seq "$runs"); do
  GEMGLIDE_REPORT_FRAMES="$work/floor$i.frames" "$minimal" --frames $(((session_seconds + floor_warmup_seconds) * 60)) \
    >/dev/null 2>&1
  awk -v t0="$floor_warmup_seconds" '$1 >= t0 { print $2 }' "$work/floor$i.frames" >"$work/floor$i.busy"
  stats "$work/floor$i.busy" >>"$work/floor.figures"
  rm -rf "$work/run" && cp -r "$work/board" "$work/run"
  run "session$i" --seed 7 --autoplay --games 1000 --frames $(( (session_seconds + 2) * 60 ))
  # Which of SDL's renderers the window drew through (it says so before its
  # log file opens, on the console with --verbose).
  renderer=$(grep -o 'drawing through.[a-z0-9_]*' "$work/session$i.log" | head -n1 | cut -c17- || true)
  frames "$work/session$i.frames" "$work/session$i.trace" >"$work/session$i.busy"
  stats "$work/session$i.busy" >>"$work/session.figures"
done
read -r s_median s_p99 s_max < <(
  for c in 1 2 3; do cut -d' ' -f$c "$work/session.figures" | median; done | paste -sd' ')
read -r f_median f_p99 f_max < <(
  for c in 1 2 3; do cut -d' ' -f$c "$work/floor.figures" | median; done | paste -sd' ')
printf 'window frames (Xvfb, %s renderer; median of %d runs)\n' \
  "${renderer:-an unknown}" "$runs"
report_figure session_median_ms "$s_median"
report_figure session_p99_ms "$s_p99"
report_figure session_slowest_ms "$s_max"
report_figure floor_median_ms "$f_median"
report_figure floor_p99_ms "$f_p99"
report_figure floor_slowest_ms "$f_max"
printf '  autoplayed session, %d s    median %6.2f ms   p99 %6.2f ms   slowest %6.2f ms   (slowest: limit 4.17)\n' \
  "$session_seconds" "$s_median" "$s_p99" "$s_max"
printf '  floor: one texture a frame  median %6.2f ms   p99 %6.2f ms   slowest %6.2f ms\n' \
  "$f_median" "$f_p99" "$f_max"

for board in "$here"/bench/scenes/*.board.json; do
  scene=$(basename "$board" .board.json)
  moves="$here/bench/scenes/$scene.moves"
  [ -f "$moves" ] || continue
  : >"$work/$scene.figures"
  : >"$work/$scene.calls"
  for i in $(seq "$runs"); do
    rm -rf "$work/run" && cp -r "$work/board" "$work/run"
    store_board "$work/run" "$board"
    args=()
    if [ -f "$here/bench/scenes/$scene.args" ]; then
      while read -r line; do
        [[ -z "$line" || "$line" == \#* ]] && continue
        read -ra words <<<"$line"
        args+=("${words[@]}")
      done <"$here/bench/scenes/$scene.args"
    fi
    run "$scene$i" --moves "$moves" "${args[@]}"
    frames "$work/$scene$i.frames" "$work/$scene$i.trace" >"$work/$scene$i.busy"
    stats "$work/$scene$i.busy" >>"$work/$scene.figures"
    # The most draw calls of one frame: unlike the times, they do not
    # depend on how busy the machine is.
    frames "$work/$scene$i.frames" "$work/$scene$i.trace" 4 | sort -n | tail -n1 >>"$work/$scene.calls"
  done
  c_median=$(cut -d' ' -f1 "$work/$scene.figures" | median)
  c_max=$(cut -d' ' -f3 "$work/$scene.figures" | median)
  c_calls=$(median <"$work/$scene.calls")
  report_figure "scene_${scene}_median_ms" "$c_median"
  report_figure "scene_${scene}_slowest_ms" "$c_max"
  report_figure "scene_${scene}_calls" "$c_calls"
  printf '  scene %-22s median %6.2f ms                   slowest %6.2f ms   (slowest: limit 4.17)   draw calls, most %d\n' \
    "$scene" "$c_median" "$c_max" "$c_calls"
done

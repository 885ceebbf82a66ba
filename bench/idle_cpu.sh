#!/usr/bin/env bash
# CPU the game uses while nobody plays, in the real window in a private X
# server (Xvfb), next to the smallest SDL2 program that waits on events
# (bench/minimal_window.cpp --wait). Both processes' CPU time (user and
# system, all threads) is read over the same intervals:
#   at the board        seconds 5 to 25 after start, no input
#   after 60 s idle     seconds 65 to 85, no input since the start
#   game-over board     seconds 65 to 85 on a board whose game has ended
#   bench/idle_cpu.sh [build-dir] [seconds]
# seconds (default 20) is the length of each interval. The board is a game
# in progress past the guided first game (a headless autoplayed start); the
# game-over board is bench/scenes/game_over.board.json stored as the game in
# progress, which ends with the first settled pass. The build directory
# defaults to build/release (scripts/build.sh release).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
seconds=${2:-20}
game="$build/gemglide"
minimal="$build/bench/minimal_window"
# shellcheck source=bench/window_lib.sh
source "$here/bench/window_lib.sh"
need_program "$game" "$minimal"
start_xvfb

prepare_profile "$game" "$work/board"
cp -r "$work/board" "$work/over"
store_board "$work/over" "$here/bench/scenes/game_over.board.json"

ticks_per_second=$(getconf CLK_TCK)
settle=5                        # seconds for the loader and the first pass
idle_start=65                   # a minute without input, and a little
"$game" --data-dir "$work/board" >"$work/board.log" 2>&1 &
board_pid=$!
track_pid "$board_pid"
"$game" --data-dir "$work/over" >"$work/over.log" 2>&1 &
over_pid=$!
track_pid "$over_pid"
"$minimal" --wait >"$work/minimal.log" 2>&1 &
minimal_pid=$!
track_pid "$minimal_pid"

# interval FROM: sleeps until FROM seconds after start, then prints each
# process's CPU share of one core over the next $seconds, in per cent.
started=$(date +%s.%N)
interval() {
  local now wait pid
  now=$(date +%s.%N)
  wait=$(awk -v s="$started" -v n="$now" -v f="$1" 'BEGIN { w = s + f - n; print (w > 0 ? w : 0) }')
  sleep "$wait"
  local before=()
  for pid in "$board_pid" "$over_pid" "$minimal_pid"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$seconds"
  local i=0
  for pid in "$board_pid" "$over_pid" "$minimal_pid"; do
    awk -v a="${before[$i]}" -v b="$(cpu_ticks "$pid")" -v hz="$ticks_per_second" -v s="$seconds" \
      'BEGIN { printf "%.2f ", (b - a) / hz / s * 100 }'
    i=$((i + 1))
  done
  echo
}

read -r board_early over_early minimal_early < <(interval "$settle")
read -r board_idle over_idle minimal_idle < <(interval "$idle_start")
for pid in "$board_pid" "$over_pid" "$minimal_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "a program ended early:" >&2; cat "$work"/*.log >&2; exit 1; }
done

report_figure idle_board_early "$board_early"
report_figure idle_board_60s "$board_idle"
report_figure idle_over_60s "$over_idle"
report_figure idle_over_early "$over_early"
report_figure idle_minimal "$minimal_idle"
printf 'idle CPU, share of one core (Xvfb, window back end, %d s intervals)\n' "$seconds"
printf '                                   gemglide   minimal SDL2\n'
printf '  at the board, %2d-%2d s            %6.2f %%    %6.2f %%\n' "$settle" $((settle + seconds)) \
  "$board_early" "$minimal_early"
printf '  board after 60 s idle, %2d-%2d s   %6.2f %%    %6.2f %%   (limit 2 %%)\n' "$idle_start" \
  $((idle_start + seconds)) "$board_idle" "$minimal_idle"
printf '  game-over board, %2d-%2d s         %6.2f %%    %6.2f %%   (limit 2 %%)\n' "$idle_start" \
  $((idle_start + seconds)) "$over_idle" "$minimal_idle"
printf '  game-over board, %2d-%2d s          %6.2f %%\n' "$settle" $((settle + seconds)) "$over_early"

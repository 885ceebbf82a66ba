#!/usr/bin/env bash
# Time from process start to the first presented frame, and peak memory at
# that frame, of gemglide (its loader screen) against the smallest SDL2
# program that opens a window and presents one frame — side by side in one
# private X server (Xvfb), with the window back end.
#   bench/first_frame.sh [build-dir] [runs]
# The build directory defaults to build/release (scripts/build.sh release).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-9}
game="$build/gemglide"
minimal="$build/bench/minimal_window"
# shellcheck source=bench/window_lib.sh
source "$here/bench/window_lib.sh"
need_program "$game" "$minimal"
start_xvfb
export GEMGLIDE_REPORT_FIRST_FRAME=1 GEMGLIDE_DATA_DIR="$work/data"

# One run: prints "<milliseconds to first frame> <peak kB>".
measure() {
  local start line ns kb
  start=$(date +%s%N)
  "$@" 2>"$work/err" >/dev/null
  line=$(grep -o 'first-frame-ns=[0-9]* peak-rss-kb=[0-9]*' "$work/err" | head -n1)
  [ -n "$line" ] || { echo "no first frame from $1:" >&2; cat "$work/err" >&2; exit 1; }
  ns=${line#first-frame-ns=}; ns=${ns%% *}
  kb=${line##*peak-rss-kb=}
  echo "$(( (ns - start) / 1000 )) $kb"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/game"; : >"$work/minimal"
for _ in $(seq "$runs"); do
  measure "$minimal" >>"$work/minimal"
  measure "$game" --frames 1 >>"$work/game"
done

game_us=$(cut -d' ' -f1 "$work/game" | median)
minimal_us=$(cut -d' ' -f1 "$work/minimal" | median)
game_kb=$(cut -d' ' -f2 "$work/game" | median)
minimal_kb=$(cut -d' ' -f2 "$work/minimal" | median)
report_figure first_frame_ms "$(awk -v g="$game_us" 'BEGIN { printf "%.1f", g / 1000 }')"
report_figure first_frame_minimal_ms "$(awk -v m="$minimal_us" 'BEGIN { printf "%.1f", m / 1000 }')"
report_figure first_frame_mb "$(awk -v k="$game_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
report_figure first_frame_minimal_mb "$(awk -v k="$minimal_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
awk -v g="$game_us" -v m="$minimal_us" -v gk="$game_kb" -v mk="$minimal_kb" -v n="$runs" 'BEGIN {
  printf "first presented frame (median of %d runs, Xvfb, window back end)\n", n
  printf "  gemglide        %8.1f ms   peak %7.1f MB\n", g / 1000, gk / 1024
  printf "  minimal SDL2    %8.1f ms   peak %7.1f MB\n", m / 1000, mk / 1024
  printf "  time ratio      %8.2f      (limit 1.50)\n", g / m
  printf "  memory above    %8.1f MB   (limit 40 MB), ratio %.2f\n", (gk - mk) / 1024, gk / mk
}'

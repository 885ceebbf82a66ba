#!/usr/bin/env bash
# Every figure of the README's performance section in one run, each beside
# its floor (what it is measured against) and the ratio to it, or beside its
# limit where it has no floor. Builds the release tree with the benchmarks
# first (scripts/build.sh release); needs Xvfb for the window figures.
#   bench/run-all.sh [repetitions]
# repetitions (default 5) is how often each Google Benchmark runs; the
# figure is the median. The window scripts take their own medians.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build/release"
reps=${1:-5}
command -v jq >/dev/null || { echo "bench/run-all.sh needs jq (scripts/install-deps.sh installs it)" >&2; exit 1; }
"$here/scripts/build.sh" release >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
export BENCH_FIGURES="$results/figures"
: >"$BENCH_FIGURES"

# gbench PROGRAM: runs one Google Benchmark program into $results/PROGRAM.json.
gbench() {
  "$build/bench/$1" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$results/$1.json" 2>/dev/null
}
# median PROGRAM RUN [FIELD]: the median of FIELD (default: real time in
# microseconds) of the named run.
median() {
  jq -r --arg run "$2" --arg field "${3:-real_time}" '
    .benchmarks[] | select(.run_name == $run and .aggregate_name == "median") |
    if $field == "real_time" then
      .real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit])
    else .[$field] end' "$results/$1.json"
}
figure() { awk -v k="$1" '$1 == k { v = $2 } END { print v }' "$BENCH_FIGURES"; }

echo "measuring (some minutes)..." >&2
for program in board_bench hint_bench preview_bench store_bench eventlog_bench analytics_bench engine_bench ads_bench headless_game_bench; do gbench "$program"; done
"$here/bench/first_frame.sh" "$build" 9 >"$results/first_frame.txt"
"$here/bench/window_frames.sh" "$build" 3 30 >"$results/window_frames.txt"
"$here/bench/idle_cpu.sh" "$build" 20 >"$results/idle_cpu.txt"

# row FIGURE VALUE UNIT FLOOR-TEXT RATIO LIMIT
row() { printf '%-46s %12s %-5s %-34s %8s  %s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
fmt() { awk -v v="$1" -v d="${2:-2}" 'BEGIN { printf "%.*f", d, v }'; }

printf 'Gem Glide performance, %s, %s, %d cores, load %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" \
  "$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
row "figure" "value" "" "floor" "ratio" "limit"

pass=$(median board_bench BM_DownAndClearNearlyFullBoard)
row "pass of falls and clears, nearly full board" "$(fmt "$pass")" "us" "-" "-" "-"
hint=$(median hint_bench BM_HintSearchWorstCase)
parse=$(median hint_bench BM_ParsePerTrialBaseline)
row "idle hint search, worst board" "$(fmt "$hint" 1)" "us" "$(fmt "$parse" 0) us: JSON parsed per trial" "$(ratio "$hint" "$parse")" "-"
preview=$(median preview_bench BM_PreviewFarthestFall)
frame_budget_us=167  # 1 % of a 60 Hz frame
row "drag preview of one slide, worst board" "$(fmt "$preview")" "us" "$frame_budget_us us: 1 % of a frame" "$(ratio "$preview" "$frame_budget_us")" "-"
save=$(median store_bench BM_SaveVsRawWrite save_us)
raw=$(median store_bench BM_SaveVsRawWrite raw_us)
row "saving a settled turn, as the frame waits for it" "$(fmt "$save" 0)" "us" "$(fmt "$raw" 0) us: raw write" "$(ratio "$save" "$raw")" "-"
save=$(median store_bench BM_DurableSaveVsRawFsync durable_us)
raw=$(median store_bench BM_DurableSaveVsRawFsync raw_fsync_us)
row "the same, until it is on the disk" "$(fmt "$save" 0)" "us" "$(fmt "$raw" 0) us: raw write + fsync" "$(ratio "$save" "$raw")" "-"
for case in "OneSlot/100:room, 100 slots" "OneSlot/1000:room, 1000 slots" "OneSlotFullRing:full ring"; do
  run=${case%%:*}
  what=${case#*:}
  queue=$(median eventlog_bench "BM_QueueAppend$run/real_time")
  floor=$(median eventlog_bench "BM_PwriteFloor$run/real_time")
  limit="-"
  [ "$run" = "OneSlotFullRing" ] && limit="1.5"
  row "record queue append, $what" "$(fmt "$queue" 0)" "us" "$(fmt "$floor" 0) us: pwrite of the same bytes" \
    "$(ratio "$queue" "$floor")" "$limit"
done
fast=$(median analytics_bench BM_SendOverAFastDisk/iterations:300/manual_time)
slow=$(median analytics_bench BM_SendOverASlowDisk/iterations:300/manual_time)
row "analytics burst of ten events, slow disk" "$(fmt "$slow" 0)" "us" "$(fmt "$fast" 0) us: the same over a fast disk" "$(ratio "$slow" "$fast")" "-"
row "headless frame of the game scene" "$(fmt "$(median engine_bench BM_HeadlessFrameOfTheGameScene/0)")" "us" "-" "-" "-"
row "headless screenshot frame, 540 x 960" "$(fmt "$(median engine_bench BM_HeadlessFrameOfTheGameScene/1 | awk '{ print $1 / 1000 }')")" "ms" "-" "-" "-"
row "1000 tweens and delayed calls, one frame" "$(fmt "$(median engine_bench BM_AdvanceTweensAndDelays/1000)" 1)" "us" "-" "-" "-"
with=$(median ads_bench BM_IdleFrame with_adverts_ms | awk '{ print $1 * 1000 }')
without=$(median ads_bench BM_IdleFrame without_adverts_ms | awk '{ print $1 * 1000 }')
row "headless frame with the house network, not drawn" "$(fmt "$with")" "us" "$(fmt "$without") us: the same without it" "$(ratio "$with" "$without")" "-"
speed=$(median headless_game_bench BM_HeadlessAutoplay/iterations:3 game_s_per_wall_s)
row "headless play, game seconds per wall second" "$(fmt "$speed" 0)" "" "-" "-" "at least 500"

ff=$(figure first_frame_ms)
ffm=$(figure first_frame_minimal_ms)
row "process start to first presented frame" "$(fmt "$ff" 1)" "ms" "$(fmt "$ffm" 1) ms: minimal SDL2 program" "$(ratio "$ff" "$ffm")" "1.5"
mb=$(figure first_frame_mb)
mbm=$(figure first_frame_minimal_mb)
row "peak memory at the first frame" "$(fmt "$mb" 1)" "MB" "$(fmt "$mbm" 1) MB: minimal SDL2 program" \
  "+$(fmt "$(awk -v a="$mb" -v b="$mbm" 'BEGIN { print a - b }')" 1)" "+40 MB"
budget=4.17  # a quarter of a 60 Hz frame, in ms
for part in median p99 slowest; do
  v=$(figure "session_${part}_ms")
  f=$(figure "floor_${part}_ms")
  limit="-"
  [ "$part" = slowest ] && limit="$budget ms"
  row "window frame busy time, 30 s session, $part" "$(fmt "$v")" "ms" "$(fmt "$f") ms: one texture a frame" \
    "$(ratio "$v" "$f")" "$limit"
done
floor_slowest=$(figure floor_slowest_ms)
for key in $(awk '$1 ~ /^scene_.*_slowest_ms$/ { print $1 }' "$BENCH_FIGURES"); do
  scene=${key#scene_}
  scene=${scene%_slowest_ms}
  v=$(figure "$key")
  row "window frame busy time, $scene, slowest" "$(fmt "$v")" "ms" "$(fmt "$floor_slowest") ms: one texture a frame" \
    "$(ratio "$v" "$floor_slowest")" "$budget ms"
done
for key in $(awk '$1 ~ /^scene_.*_calls$/ { print $1 }' "$BENCH_FIGURES"); do
  scene=${key#scene_}
  scene=${scene%_calls}
  v=$(figure "$key")
  row "draw calls in one frame, $scene, most" "$(fmt "$v" 0)" "" "1: one texture a frame" "$(ratio "$v" 1)" "-"
done
minimal=$(figure idle_minimal)
row "idle CPU at the board, seconds 5-25" "$(fmt "$(figure idle_board_early)")" "%" "$(fmt "$minimal") %: minimal, waiting" "-" "-"
row "idle CPU at the board, after 60 s idle" "$(fmt "$(figure idle_board_60s)")" "%" "$(fmt "$minimal") %: minimal, waiting" "-" "2 %"
row "idle CPU, game-over board, after 60 s" "$(fmt "$(figure idle_over_60s)")" "%" "$(fmt "$minimal") %: minimal, waiting" "-" "2 %"

echo
cat "$results/first_frame.txt" "$results/window_frames.txt" "$results/idle_cpu.txt"

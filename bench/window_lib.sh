# Shared by the window benchmarks (source it): a private X server (Xvfb) on a
# display it picks itself, a scratch folder, clean-up on exit, and the
# profiles the game is started with.
#   start_xvfb              starts the server and exports DISPLAY
#   $work                   a scratch folder removed on exit
#   track_pid PID           a process to end on exit (games left running)
#   need_program PATH...    stops with a hint when one is missing
#   prepare_profile GAME DIR
#                           a profile past the guided first game with a game
#                           in progress: the window then opens on a board
#   store_board DIR FILE    the board in FILE (the stored JSON form) becomes
#                           the game in progress of the profile in DIR
#   cpu_ticks PID           user + system clock ticks of the process so far
#   report_figure KEY VALUE adds "KEY VALUE" to the file $BENCH_FIGURES when
#                           it is set (bench/run-all.sh collects them)

# The consent question would wait for an answer on a first launch in the
# window: answer it for these runs without storing it (no app-open adverts).
export GEMGLIDE_CONSENT=deny

work=$(mktemp -d)
_tracked=()
track_pid() { _tracked+=("$1"); }
_cleanup() {
  local pid
  for pid in "${_tracked[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap _cleanup EXIT

need_program() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "missing $program: build with scripts/build.sh release" >&2; exit 1; }
  done
}

start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 2>"$work/xvfb.log" &
  track_pid $!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

prepare_profile() {
  mkdir -p "$2"
  "$1" --headless --seed 7 --autoplay --frames 4000 --data-dir "$2" >"$2/prepare.log" 2>&1 ||
    { echo "could not prepare a profile:" >&2; cat "$2/prepare.log" >&2; exit 1; }
}

store_board() {
  local board
  board=$(tr -d ' \n' <"$2")
  sqlite3 "$1/profile.sqlite" \
    "INSERT OR REPLACE INTO preferences (key, type, value) VALUES ('BLOCKS_DATA', 'string', '$board')"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

report_figure() {
  if [ -n "${BENCH_FIGURES:-}" ]; then echo "$1 $2" >>"$BENCH_FIGURES"; fi
}

#!/bin/bash
# The performance figures in one command: builds the game, the benchmarks and their floors, measures them side by
# side, checks the budgets, prints the figures and writes them to <build>/bench/figures.txt.
#   bash tools/bench/run.sh [build folder, default build]      exit status 1 when a budget is missed
# TORVI_BENCH_ROUNDS (default 5): rounds of drawing and start-up measurements, game and floor taking turns.
set -Eeuo pipefail
shopt -s inherit_errexit  # a failing step inside a command substitution stops the run too
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$src/build}")
rounds=${TORVI_BENCH_ROUNDS:-5}

# The start-up and idle figures need an X server of their own: the whole run goes under a private one.
if [ "${TORVI_BENCH_XSERVER:-}" != 1 ]; then
  TORVI_BENCH_XSERVER=1 exec bash "$src/tests/support/with_xserver.sh" bash "$0" "$@"
fi

cmake -S "$src" -B "$build" -DTORVI_WERROR="${TORVI_WERROR:-OFF}" > /dev/null
cmake --build "$build" -j "$(nproc)" --target torvi torvi_translations torvi_translations_lrelease torvi_run_data \
  torvi_bench_board torvi_floor_draw torvi_floor_startup torvi_bench_folder torvi_map_clock > /dev/null
bench=$build/tools/bench
run=$build/run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/programs.log
results=$work/results
mkdir -p "$results" "$build/bench"
# Stops the run saying why: the message, then the error output of the programs run so far. Inside a command
# substitution the message only: the step that ran it then fails in turn and shows the output.
fail() {
  echo "run.sh: $*" >&2
  if [ "$BASH_SUBSHELL" -eq 0 ] && [ -s "$log" ]; then
    echo "Error output of the programs run:" >&2
    cat "$log" >&2
  fi
  exit 1
}
trap 'fail "line $LINENO failed (status $?): $BASH_COMMAND"' ERR

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy

# Drawing: the same 1024 x 768 desktop as the X server below, so the largest level is fitted the same way.
cat > "$work/screens.json" << 'EOF'
{ "synchronousWindowSystemEvents": false, "windowFrameMargins": true,
  "screens": [ { "name": "S", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
EOF
# Runs one drawing benchmark, its figures going to <results>/<name>.csv. The CSV log holds no failure messages:
# a text log beside it does. When the program fails, the run stops showing that log without its passes, warnings
# and timings.
measure_drawing() {
  local name=$1 program=$2 text=$work/$1.txt output=$work/$1.out
  if ! QT_QPA_PLATFORM="offscreen:configfile=$work/screens.json" "$program" -median 5 \
      -o "$results/$name.csv,csv" -o "$text,txt" > "$output" 2>&1; then
    echo "$(basename "$program") failed in $name:" >&2
    grep -v -e '^PASS' -e '^QWARN' -e '^RESULT' -e '^     ' "$text" >&2 || true
    cat "$output" >&2
    exit 1
  fi
}
echo "Drawing: $rounds rounds of floor and game (about 40 s each) ..."
for r in $(seq "$rounds"); do
  measure_drawing "floor-$r" "$bench/torvi_floor_draw"
  measure_drawing "board-$r" "$bench/torvi_bench_board"
done

# Start-up, memory and idle cost under the private X server.
unset QT_QPA_PLATFORM

# A working folder with settings (music off, grid on), one current profile and the default tables: no dialog.
game=$work/game
mkdir -p "$game"
cp -r "$run/languages" "$run/data" "$game/"
(cd "$game" && "$bench/torvi_bench_folder")

# Starts a program and records "<pid> <ms to map> <window>" in the named file; prints the pid.
start() {
  local title=$1 out=$2
  shift 2
  (cd "$game" && "$bench/torvi_map_clock" "$title" 30 "$@" 2>> "$log") > "$out"
  cut -d' ' -f1 "$out"
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# The programs are not our children (the clock starts them): one has ended when it is gone, or a zombie left to
# its new parent.
running() { [ -e "/proc/$1" ] && [ "$(sed 's/^.*) //' "/proc/$1/stat" 2> /dev/null | cut -d' ' -f1)" != Z ]; }
stop() {
  kill "$1"
  local i
  for i in $(seq 100); do
    running "$1" || return 0
    sleep 0.1
  done
  echo "process $1 did not end" >&2
  return 1
}
# CPU percent used by a running program over ten idle seconds, after a second for the work its last step started.
idle_cpu() {
  local before after
  sleep 1
  before=$(cpu_ticks "$1")
  sleep 10
  after=$(cpu_ticks "$1")
  awk -v t="$(( after - before ))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }'
}

echo "Start-up: $rounds rounds of floor and game ..."
for r in $(seq "$rounds"); do
  pid=$(start "Start-up floor" "$results/startup-floor-$r" "$bench/torvi_floor_startup")
  sleep 1
  rss_kib "$pid" > "$results/rss-floor-$r"
  stop "$pid"
  pid=$(start Torvi "$results/startup-game-$r" "$run/torvi")
  sleep 1
  rss_kib "$pid" > "$results/rss-game-$r"
  stop "$pid"
done

echo "Idle: ten seconds each on the floor, the game's main menu and a classic game ..."
pid=$(start "Start-up floor" "$work/idle-floor" "$bench/torvi_floor_startup")
idle_cpu "$pid" > "$results/idle-floor"
stop "$pid"
pid=$(start Torvi "$work/idle-game" "$run/torvi")
window=$(cut -d' ' -f3 "$work/idle-game")
idle_cpu "$pid" > "$results/idle-menu"
# The classic entry lies at (20, 20, 140, 75) in the play area, which sits one pixel inside the frame below the toolbar.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$HEIGHT
toolbar=$(( HEIGHT - 402 ))
xdotool mousemove --window "$window" 80 $(( toolbar + 1 + 57 )) click 1
# The window takes the classic board's size once the game has started.
deadline=$(( SECONDS + 60 ))
while eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$HEIGHT" = "$menu_height" ]; do
  running "$pid" || fail "the game ended after the click on the classic entry"
  [ "$SECONDS" -lt "$deadline" ] \
    || fail "the classic game did not start within 60 s of the click (window still $WIDTH x $HEIGHT)"
  sleep 0.03
done
idle_cpu "$pid" > "$results/idle-game"
stop "$pid"

# A missed budget is no failed step: the report names it.
python3 "$src/tools/bench/report.py" "$results" "$rounds" | tee "$build/bench/figures.txt" || exit 1

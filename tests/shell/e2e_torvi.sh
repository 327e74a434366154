#!/bin/bash
# Runs the real game under a private X server: first start, second start, translations, saved files.
#   e2e_torvi.sh <torvi binary> <compiled languages folder>
set -euo pipefail

torvi=$1
languages=$2

if [ "${3:-}" != --inside ]; then
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -u)}
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  exec timeout 280 bash "$(dirname "$0")/../support/with_xserver.sh" bash "$0" "$torvi" "$languages" --inside
fi

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to 60 s for a window whose whole name matches, and prints its id.
find_window() {
  local found i
  for i in $(seq 2000); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.03
  done
  return 1
}

start_game() {
  (cd "$1" && exec "$torvi") &
  pid=$!
}

answer_name_dialog() {
  local dialog
  dialog=$(find_window "$1") || true
  [ -n "$dialog" ] || fail "no name dialog titled '$1'"
  xdotool windowfocus --sync "$dialog"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}

# Fails when a profile dialog is showing; $1 tells when. Once the main window is up, any name dialog has been
# answered, so a profile dialog then means the game asks for a profile it has.
no_profile_dialog() {
  if xdotool search --onlyvisible --name "^(Creating new profile|Profiles)\$" >/dev/null 2>&1; then
    fail "a profile dialog opened $1"
  fi
}

# Checks the main window's main-menu size and centring, presses the keys given, then closes it with Ctrl+Q,
# looking for a profile dialog after the keys and until the game has ended.
check_main_window_and_quit() {
  local main geometry width height x y
  main=$(find_window Torvi) || true
  [ -n "$main" ] || fail "main window not shown"
  geometry=$(xdotool getwindowgeometry --shell "$main")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  x=$(sed -n 's/^X=//p' <<<"$geometry")
  y=$(sed -n 's/^Y=//p' <<<"$geometry")
  [ "$width" -eq 402 ] || fail "main window $width wide, not 402"
  # 402 for the framed play area, and a toolbar of 64-pixel icons above it.
  [ "$height" -gt $((402 + 64)) ] && [ "$height" -lt $((402 + 120)) ] || fail "main window $height high"
  [ "$x" -eq $(((1024 - width) / 2)) ] && [ "$y" -eq $(((768 - height) / 2)) ] || fail "not centred: $x,$y"
  xdotool windowfocus --sync "$main"
  [ $# -eq 0 ] || xdotool key "$@"
  no_profile_dialog "on the main window before Ctrl+Q"
  xdotool key --clearmodifiers ctrl+q
  local status=0 deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null; do
    no_profile_dialog "while the game was closing"
    [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end within 60 s of Ctrl+Q"
    sleep 0.03
  done
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit code $status"
}

hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16BE | od -An -v -tx1 | tr -d ' \n'; }
int32() { printf '%08x' "$1"; }

expected_top10() {
  local pos name
  name=$(int32 8)$(utf16 user)
  for pos in 1 2 3 4 5 6 7 8 9 10; do printf '%s%s' "$name" "$(int32 $((10000 * pos)))"; done
  for pos in 1 2 3 4 5 6 7 8 9 10; do printf '%s%s' "$name" "$(int32 $((10 * pos)))"; done
}

echo "first start in an empty folder"
first=$work/first
mkdir "$first"
start_game "$first"
answer_name_dialog "Creating new profile" "Tester"
check_main_window_and_quit
[ "$(cat "$first/game.dat")" = "$(printf '1\n1\n1\n1\n128\ntorvi_en.qm')" ] || fail "game.dat: $(cat "$first/game.dat")"
[ "$(stat -c %s "$first/game.dat")" -eq 24 ] || fail "game.dat size"
[ "$(hex "$first/profiles.dat")" = "$(int32 1)$(int32 0)$(int32 12)$(utf16 Tester)$(int32 1)$(int32 1)$(int32 0)" ] \
  || fail "profiles.dat: $(hex "$first/profiles.dat")"
[ "$(stat -c %s "$first/data.dat")" -eq 320 ] || fail "data.dat size"
[ "$(hex "$first/data.dat")" = "$(expected_top10)" ] || fail "data.dat content"

echo "second start greets the stored profile without asking"
cp "$first/profiles.dat" "$work/profiles.before"
start_game "$first"
find_window Torvi >/dev/null || fail "main window not shown at the second start"
# Either dialog would be shown before the main window.
no_profile_dialog "at the second start although a profile is stored"
# The volume keys reach the main window in the running game, and the volume is saved.
check_main_window_and_quit Up Up
cmp -s "$first/profiles.dat" "$work/profiles.before" || fail "profiles.dat changed"
[ "$(cat "$first/game.dat")" = "$(printf '1\n1\n1\n1\n158\ntorvi_en.qm')" ] || fail "volume keys: $(cat "$first/game.dat")"

# Prints a new working folder holding the compiled catalogues and, when given, a game.dat naming $2.
folder_with_languages() {
  local folder=$work/$1
  mkdir "$folder"
  cp -r "$languages" "$folder/languages"
  [ -z "${2:-}" ] || printf '1\n1\n1\n1\n128\n%s\n' "$2" >"$folder/game.dat"
  echo "$folder"
}

echo "translation chosen in game.dat"
german=$(folder_with_languages german torvi_de.qm)
start_game "$german"
answer_name_dialog "Neues Profil anlegen" "Tester"
check_main_window_and_quit
[ "$(tail -n 1 "$german/game.dat")" = torvi_de.qm ] || fail "German no longer chosen: $(tail -n 1 "$german/game.dat")"

echo "default English catalogue on a first start with languages present"
english=$(folder_with_languages english)
start_game "$english"
answer_name_dialog "Creating new profile" "Tester"
check_main_window_and_quit
[ "$(tail -n 1 "$english/game.dat")" = torvi_en.qm ] || fail "English not kept: $(tail -n 1 "$english/game.dat")"

echo "a translation path that leaves the languages folder is not loaded"
outside=$(folder_with_languages outside ../languages/torvi_de.qm)
start_game "$outside"
answer_name_dialog "Creating new profile" "Tester"
check_main_window_and_quit

echo "all end-to-end checks passed"

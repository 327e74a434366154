#!/bin/bash
# Runs a command under a private X server that picks a free display itself, then always stops the server.
#   with_xserver.sh command [arg ...]      exit status: the command's (1 when the server does not start)
# "xvfb-run -a" looks for a free display first and starts the server after, so another server starting at
# the same moment can take the display in between; with -displayfd the server claims the first free display
# itself and writes its number only once it accepts clients.
set -uo pipefail

dir=$(mktemp -d)
server=
command_pid=
stop() {
  [ -z "$command_pid" ] || kill "$command_pid" 2> /dev/null
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$dir/display"
# The parent-death signal stops the server even when this script is killed outright. Without -noreset the
# server resets whenever its last client leaves, and a client that is connecting just then is dropped.
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$dir/display" \
  2> "$dir/log" &
server=$!
display=
read -r -t 60 display < "$dir/display"
if [ -z "$display" ]; then
  echo "with_xserver.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=:$display

# In the background, so that a signal to this script reaches its traps at once; the command keeps stdin.
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"

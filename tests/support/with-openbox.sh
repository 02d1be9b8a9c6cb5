#!/bin/sh
# Runs a program under the openbox window manager on the current X display,
# so that its windows get a frame and a title bar as on a desktop. Waits until
# openbox manages the screen before the program starts; ends openbox after.
ready="$(mktemp -u)"
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
tries=0
while [ ! -e "$ready" ]; do
  if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -ge 400 ]; then
    echo "with-openbox: openbox did not start" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
rm -f "$ready"
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"

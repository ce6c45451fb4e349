#!/bin/sh
# Runs a command on a virtual X server of its own. Several of these may start
# at once: each tries display numbers at random (from 100 up, away from the
# :0 that X clients fall back to without DISPLAY) until the server takes one;
# the server itself refuses a number that is in use.
set -u

dir=$(mktemp -d "${TMPDIR:-/tmp}/brevanto-xvfb-XXXXXX")
server=
attempt=0
while [ -z "$server" ]; do
    attempt=$((attempt + 1))
    if [ "$attempt" -gt 30 ]; then
        echo "run-with-xvfb: no virtual X server could be started" >&2
        cat "$dir/log" >&2
        rm -rf "$dir"
        exit 1
    fi

    number=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 900))
    : >"$dir/display"
    Xvfb ":$number" -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp >"$dir/display" 2>"$dir/log" &
    pid=$!
    # The server writes its number once it accepts clients, or exits.
    tries=0
    while [ ! -s "$dir/display" ] && kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 200 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    if [ -s "$dir/display" ]; then
        server=$pid
    else
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
done

DISPLAY=":$number"
export DISPLAY
"$@"
status=$?

kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"

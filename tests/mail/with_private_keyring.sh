#!/usr/bin/env bash
# Runs a program on a private session bus (dbus-run-session) with a key
# ring of its own (gnome-keyring-daemon's Secret Service, unlocked), kept
# in a temporary directory; the bus and the ring end with the program.
set -uo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/qbx-ring.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
dbus-run-session -- sh -c 'printf "ring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
  ring "$@" 2> >(grep -v "Failed to set fd limit" >&2)

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a private session bus (dbus-run-session) with a key
# ring of its own (gnome-keyring-daemon's Secret Service, unlocked), kept
# in a temporary directory. The ring is started in the foreground here and
# ended here, whatever the program does, and holds none of our output open.
set -uo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/qbx-ring.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
inner='
  printf ring | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  ring=$!
  # Until the ring has its name on the bus (at most 10 s).
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  "$@"
  rc=$?
  kill "$ring" 2>/dev/null
  wait "$ring" 2>/dev/null
  exit $rc'
dbus-run-session -- sh -c "$inner" ring "$@" 2> >(grep -v "Failed to set fd limit" >&2)

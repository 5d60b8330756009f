#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quobrix --batch --open FILE --mail ...: delivered to a real SMTP server
# (exit 0, the file's lines as the body), refused by one (exit 1, the box
# on standard error). Servers on free loopback ports, stopped at the end.
set -uo pipefail
bin=$1 sink=$2 file=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-mail.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
mkdir -m 700 -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"

# start_sink NAME [options]: a server writing NAME.events; its port in $port.
start_sink() {
    local name=$1; shift
    /usr/bin/python3 "$sink" --events "$work/$name.events" --ready "$work/$name.ready" "$@" &
    pids+=($!)
    for _ in $(seq 600); do [ -s "$work/$name.ready" ] && break; sleep 0.1; done
    port=$(cat "$work/$name.ready" 2>/dev/null) || { echo "the $name server did not start"; exit 1; }
}

# Read whole first: grep -q ending early would cut the program off with SIGPIPE.
help=$("$bin" --help)
grep -q -- "--smtp-server HOST\[:PORT\]" <<<"$help" || { echo "--help says nothing of mail"; exit 1; }

start_sink accepting
"$bin" --batch --open "$file" --mail a@example.org,b@example.org --mail c@example.org \
    --smtp-server "127.0.0.1:$port" --sender bench@example.org --subject "Batch results" \
    >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || { echo "delivery gave exit $rc"; cat "$work/err"; exit 1; }
ev=$work/accepting.events
grep -qx "rcpt a@example.org" "$ev" && grep -qx "rcpt b@example.org" "$ev" && grep -qx "rcpt c@example.org" "$ev" \
    || { echo "recipients missing"; cat "$ev"; exit 1; }
grep -qx "mail_from bench@example.org" "$ev" || { echo "sender"; exit 1; }
grep -qxF "$(printf 'header Subject\tBatch results')" "$ev" || { echo "subject"; exit 1; }
# The body is the file's lines as --open prints them, each ending in CR LF.
body=$(sed 's/$/\\r\\n/' "$work/out" | tr -d '\n')
grep -qxF "body $body" "$ev" || { echo "body differs"; grep '^body' "$ev"; echo "want: body $body"; exit 1; }
[ "$(grep -c '^message$' "$ev")" = 1 ] && [ "$(grep -c '^quit$' "$ev")" = 1 ] || { echo "one message, one QUIT"; exit 1; }
grep -q "the results were mailed to a@example.org,b@example.org,c@example.org" "$work/err" || { echo "no word of success"; exit 1; }

start_sink refusing --refuse-rcpt
"$bin" --batch --open "$file" --mail a@example.org --smtp-server "127.0.0.1:$port" --sender bench@example.org \
    >/dev/null 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || { echo "a refused mail gave exit $rc"; exit 1; }
grep -q "^SMTP Exception: The mail server doesn't like the name a@example.org.$" "$work/err" \
    || { echo "no refusal message"; cat "$work/err"; exit 1; }
grep -q "^message$" "$work/refusing.events" && { echo "a refused mail was delivered"; exit 1; }

# An address that would smuggle in a command is refused before any connection.
"$bin" --batch --open "$file" --mail "$(printf 'a@example.org\r\nRCPT To:<x@example.org>')" \
    --smtp-server "127.0.0.1:$port" --sender bench@example.org >/dev/null 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || { echo "an unsafe address gave exit $rc"; exit 1; }
grep -q "^Mail Exception: The To: field holds a line break or NUL character: the mail was not sent$" "$work/err" \
    || { echo "no refusal of the unsafe address"; cat "$work/err"; exit 1; }
[ "$(grep -c '^connect$' "$work/refusing.events")" = 1 ] || { echo "the unsafe mail connected"; exit 1; }
echo ok

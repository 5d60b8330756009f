#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quobrix --batch ... --mail over STARTTLS with a login, as a user runs it:
# the password from QUOBRIX_SMTP_PASSWORD or from --smtp-password-file (a
# file of the user's own, mode 0600 or stricter, else refused with the
# reason and nothing sent). The password never shows in standard output or
# error, the JSON document, the history, the settings or what the server
# received in the clear. A test CA made here; the client trusts only it.
set -uo pipefail
bin=$1 sink=$2 certs_script=$3 file=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-mailtls.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
mkdir -m 700 -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/certs" "$work/drive"
"$certs_script" "$work/certs" || { echo "no test certificates"; exit 1; }
export SSL_CERT_FILE=$work/certs/ca.pem
password='Batch-s3cret!'

/usr/bin/python3 "$sink" --events "$work/events" --ready "$work/ready" --plain-log "$work/plain" --mode starttls \
    --cert "$work/certs/good.pem" --key "$work/certs/good.key" --auth "me:$password" --require-starttls &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/ready" ] && break; sleep 0.1; done
port=$(cat "$work/ready" 2>/dev/null) || { echo "the server did not start"; exit 1; }
mail=(--mail a@example.org --smtp-server "localhost:$port" --sender bench@example.org --smtp-user me)
mail_tls=("${mail[@]}" --smtp-security starttls)

fail() { echo "$1"; cat "$work/err" 2>/dev/null; exit 1; }
logins() { grep -c "^auth PLAIN me ok$" "$work/events"; }

# From the environment, after a real (disk) run that writes its JSON and history.
QUOBRIX_SMTP_PASSWORD=$password "$bin" --batch --tests disk --drive "$work/drive" --json "$work/r.json" "${mail_tls[@]}" \
    >"$work/out" 2>"$work/err" || fail "the mail with the password from the environment was not sent"
[ "$(logins)" = 1 ] || fail "no login"
grep -q "^message$" "$work/events" || fail "nothing delivered"

# Password files: a good one (its line end is no part of the password), then
# the ones refused before anything runs (exit status 2).
printf '%s\n' "$password" >"$work/pw" && chmod 600 "$work/pw"
"$bin" --batch --open "$file" "${mail_tls[@]}" --smtp-password-file "$work/pw" >/dev/null 2>"$work/err" \
    || fail "the mail with the password file was not sent"
[ "$(logins)" = 2 ] || fail "the password file's password was not the one"
cp -p "$work/pw" "$work/open" && chmod 644 "$work/open"
ln -s "$work/pw" "$work/link"
mkdir "$work/dir"
cases=("$work/open|others may read it (its mode must be 0600 or stricter)"
       "$work/link|it is a symbolic link"
       "$work/dir|it is not a regular file"
       "$work/none|No such file or directory")
if [ "$(id -u)" = 0 ]; then
    cp -p "$work/pw" "$work/theirs" && chown nobody "$work/theirs" && cases+=("$work/theirs|it is not owned by you")
fi
connects=$(grep -c "^connect$" "$work/events")
for c in "${cases[@]}"; do
    pwfile=${c%%|*} why=${c#*|}
    "$bin" --batch --open "$file" "${mail_tls[@]}" --smtp-password-file "$pwfile" >/dev/null 2>"$work/err"
    rc=$?
    [ $rc -eq 2 ] || fail "$pwfile: exit $rc"
    grep -qxF "quobrix: the password file $pwfile is refused: $why" "$work/err" || fail "$pwfile: no reason"
done
[ "$(grep -c "^connect$" "$work/events")" = "$connects" ] || fail "a refused password file connected"
# ... and before a run: no test runs for a mail that cannot be sent.
"$bin" --batch --tests disk --drive "$work/drive" "${mail_tls[@]}" --smtp-password-file "$work/open" \
    >"$work/out2" 2>"$work/err"
[ $? -eq 2 ] && [ ! -s "$work/out2" ] || fail "a refused password file let the run start"

# A login over a plain connection is refused before connecting.
QUOBRIX_SMTP_PASSWORD=$password "$bin" --batch --open "$file" "${mail[@]}" --smtp-security none >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "a login in the clear was not refused"
grep -q "^Mail Exception: A user name and password are sent only over a secure connection" "$work/err" || fail "no reason"
[ "$(grep -c "^connect$" "$work/events")" = "$connects" ] || fail "a login in the clear connected"

for f in "$work/out" "$work/err" "$work/r.json" "$work/plain"; do
    grep -qF "$password" "$f" && fail "the password is in $f"
done
grep -rqF "$password" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && fail "the password is in the settings or the history"
grep -q "AUTH" "$work/plain" && fail "a login went in the clear"
[ -s "$work/r.json" ] && ls "$XDG_DATA_HOME"/*/results.db >/dev/null 2>&1 || fail "the run wrote no JSON or history"
echo ok

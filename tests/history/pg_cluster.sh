#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PostgreSQL cluster for the tests, never the machine's own:
#   pg_cluster.sh start DIR PORT   initdb in DIR/data, a server on 127.0.0.1:PORT
#                                  and a socket in DIR, with TLS (DIR/server.crt)
#   pg_cluster.sh stop DIR [MODE]  pg_ctl stop (MODE fast or immediate)
#   pg_cluster.sh psql DIR SQL     runs SQL as the cluster's superuser
# initdb and the server refuse to run as root: as root they run as nobody,
# in a folder that user owns.
set -euo pipefail
cmd=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
case "$cmd" in
start)
  port=$3
  mkdir -p "$dir"
  chmod 755 "$dir"
  [ "$(id -u)" = 0 ] && chown nobody "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log"; exit 1; }
  # A certificate authority of the test's own and a server certificate for
  # the name localhost (and no address): verify-full accepts the name and
  # refuses 127.0.0.1.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=qbx-test-ca -keyout "$dir/ca.key" -out "$dir/ca.crt" \
    >/dev/null 2>&1
  openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout "$dir/server.key" -out "$dir/server.csr" >/dev/null 2>&1
  printf 'subjectAltName=DNS:localhost\n' >"$dir/san.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
    -extfile "$dir/san.ext" -out "$dir/server.crt" >/dev/null 2>&1
  chmod 644 "$dir/ca.crt" "$dir/server.crt"
  chmod 600 "$dir/server.key"
  [ "$(id -u)" = 0 ] && chown nobody "$dir/server.key" "$dir/server.crt"
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
ssl = on
ssl_cert_file = '$dir/server.crt'
ssl_key_file = '$dir/server.key'
fsync = off
max_connections = 60
CONF
  # One user with a password (to be refused when it is wrong); the rest
  # are let in on loopback.
  cat >"$dir/data/pg_hba.conf" <<HBA
local all all trust
host all locked 127.0.0.1/32 scram-sha-256
host all all 127.0.0.1/32 trust
HBA
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null ||
    { cat "$dir/server.log"; exit 1; }
  ;;
stop)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m "${3:-fast}" -w -t 30 stop >/dev/null 2>&1 || true
  ;;
restart)
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null ||
    { cat "$dir/server.log"; exit 1; }
  ;;
psql)
  as_owner psql -X -q -t -A -v ON_ERROR_STOP=1 -h "$dir" -p "$(sed -n 's/^port = //p' "$dir/data/postgresql.conf")" \
    -U postgres -d "${4:-postgres}" -c "$3"
  ;;
esac

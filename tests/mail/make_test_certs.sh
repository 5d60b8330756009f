#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the mail tests' certificates in DIR: a test CA (ca.pem), and server
# certificates with their keys: good (localhost, 127.0.0.1, ::1, signed by
# the CA), other_name (signed by the CA, for other.example only), expired
# (signed by the CA, its validity over), self_signed (localhost, signed by
# itself). Nothing of it is kept in the tree.
set -euo pipefail
dir=$1
cd "$dir"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes)
openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -subj /CN=Quobrix-Test-CA -days 2 \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
signed() {  # name subject-alt-names days
  openssl req "${ec[@]}" -keyout "$1.key" -out "$1.csr" -subj /CN=qbx-sink 2>/dev/null
  printf 'subjectAltName=%s\n' "$2" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -out "$1.pem" -days "$3" \
    -extfile "$1.ext" 2>/dev/null
}
signed good "DNS:localhost,IP:127.0.0.1,IP:::1" 2
signed other_name "DNS:other.example" 2
signed expired "DNS:localhost,IP:127.0.0.1" -1
openssl req -x509 "${ec[@]}" -keyout self_signed.key -out self_signed.pem -subj /CN=localhost -days 2 \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" 2>/dev/null

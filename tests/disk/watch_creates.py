#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command and names every file created meanwhile in the watched
directories, as inotify reports it: one line "DIRECTORY NAME" each.

Usage: watch_creates.py OUTPUT DIR [DIR ...] -- COMMAND [ARG ...]
Exits with the command's status.
"""
import ctypes
import os
import select
import struct
import subprocess
import sys

IN_CREATE = 0x100
split = sys.argv.index("--")
output, dirs, command = sys.argv[1], sys.argv[2:split], sys.argv[split + 1:]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
if fd < 0:
    sys.exit(f"inotify_init1: {os.strerror(ctypes.get_errno())}")
watches = {}
for d in dirs:
    wd = libc.inotify_add_watch(fd, d.encode(), IN_CREATE)
    if wd < 0:
        sys.exit(f"inotify_add_watch {d}: {os.strerror(ctypes.get_errno())}")
    watches[wd] = d
created = []


def drain():
    while True:
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            return
        at = 0
        while at < len(data):
            wd, _mask, _cookie, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode(errors="replace")
            created.append(f"{watches[wd]} {name}")
            at += 16 + length


proc = subprocess.Popen(command)
while proc.poll() is None:
    select.select([fd], [], [], 0.05)
    drain()
drain()
with open(output, "w") as f:
    f.write("".join(line + "\n" for line in created))
sys.exit(proc.returncode)

#!/usr/bin/env python3
"""Counts what failed log saves do to another folder while the Downloads folder is exchanged with
it (renameat2 RENAME_EXCHANGE) over and over: the host runs under a 1 MiB file-size limit, so every
2 MiB save fails half-way. Prints how many of the other folder's 50 files were lost and how many
cut files were left in either folder.

Usage: bench/export_folder_exchange.py <rx20-headless> [saves=300]
"""
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import threading

AT_FDCWD = -100
RENAME_EXCHANGE = 2
OWN_TEXT = b"the user's own"


def main():
    binary = sys.argv[1]
    saves = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    libc = ctypes.CDLL(None, use_errno=True)
    with tempfile.TemporaryDirectory() as home:
        downloads = os.path.join(home, "Downloads")
        other = os.path.join(home, "Other")
        os.makedirs(downloads)
        os.makedirs(other)
        for n in range(50):
            with open(os.path.join(other, "p.log" if n == 0 else f"p ({n}).log"), "wb") as file:
                file.write(OWN_TEXT)
        stop = threading.Event()

        def exchange():
            a, b = downloads.encode(), other.encode()
            while not stop.is_set():
                libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)

        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        host = subprocess.Popen(["prlimit", "--fsize=1048576", binary], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=env)
        line = json.dumps({"id": 1, "cmd": "save_log_export",
                           "args": {"filename": "p.log", "content": "x" * (2 * 1024 * 1024)}}) + "\n"
        exchanger = threading.Thread(target=exchange)
        exchanger.start()
        failed = 0
        for _ in range(saves):
            host.stdin.write(line.encode())
            host.stdin.flush()
            failed += 0 if json.loads(host.stdout.readline())["ok"] else 1
        stop.set()
        exchanger.join()
        host.stdin.close()
        host.wait()
        own = cut = 0
        for folder in (downloads, other):
            for name in os.listdir(folder):
                with open(os.path.join(folder, name), "rb") as file:
                    if file.read() == OWN_TEXT:
                        own += 1
                    else:
                        cut += 1
        print(f"{saves} saves, {failed} failed: {50 - own} of the other folder's 50 files lost, {cut} cut files left")


if __name__ == "__main__":
    main()

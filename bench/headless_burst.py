#!/usr/bin/env python3
"""Prints the threads and memory of rx20-headless after a burst of calls, and again once the
blocking pool's keep-alive has passed.

Usage: bench/headless_burst.py <rx20-headless> [calls=10000] [command=connect_device] [launcher...]
The launcher words run before the binary, e.g. `prlimit --nproc=64` (as root, after
`setpriv --reuid=48629 --regid=48629 --clear-groups`, so that the limit counts the host's threads only).
"""
import json
import subprocess
import sys
import time

SIMULATOR = {"port": "", "baudRate": 115200, "address": 0, "timeoutMs": 1000, "simulation": True}


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as text:
        for line in text:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return f"threads {fields['Threads']}, resident {int(fields['VmRSS'].split()[0]) // 1024} MiB"


def main():
    binary = sys.argv[1]
    calls = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    command = sys.argv[3] if len(sys.argv) > 3 else "connect_device"
    launcher = sys.argv[4:]
    args = {"config": SIMULATOR} if command == "connect_device" else {}
    host = subprocess.Popen([*launcher, binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = json.dumps({"id": 0, "cmd": command, "args": args}) + "\n"
    host.stdin.write(line * calls)
    host.stdin.flush()
    outcomes = {}
    for _ in range(calls):
        answer = json.loads(host.stdout.readline())
        key = "ok" if answer["ok"] else json.dumps(answer["error"], ensure_ascii=False)
        outcomes[key] = outcomes.get(key, 0) + 1
    print(f"{calls} {command}: {outcomes}")
    print(f"  right after: {status(host.pid)}")
    time.sleep(11)
    print(f"  11 s later:  {status(host.pid)}")
    host.stdin.write(json.dumps({"id": 1, "cmd": "connect_device", "args": {"config": SIMULATOR}}) + "\n")
    host.stdin.flush()
    print(f"  then a connect: {host.stdout.readline().strip()[:120]}")
    host.stdin.close()
    host.wait()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Prints the peak resident memory of rx20-headless for calls whose few bytes a value would build
into much more: args of sixteen million empty objects, an id of 23 million zeros (as an array and
as a string), and three execute_command calls of such args sent at once.

Usage: bench/call_memory.py <rx20-headless> [cap in GiB=6]
Each host runs under an address-space cap (`prlimit --as`), so that a host that takes more ends
instead of the machine running short; such a run prints "over the cap".
"""
import json
import subprocess
import sys

SIMULATOR = {"port": "", "baudRate": 115200, "address": 0, "timeoutMs": 1000, "simulation": True}


def objects(count):
    return "[" + ",".join(["{}"] * count) + "]"


def lines():
    many = objects(16_000_000)
    zeros = "[" + ",".join(["0"] * 23_000_000) + "]"
    execute = '{"id":%d,"cmd":"execute_command","args":{"request":{"command":16,"parameters":[]},"a":' + many + "}}"
    connect = json.dumps({"id": 0, "cmd": "connect_device", "args": {"config": SIMULATOR}})
    return {
        "args of 16 million empty objects": ['{"id":1,"cmd":"get_snapshot","args":{"a":' + many + "}}"],
        "an id of 23 million zeros (array)": ['{"id":' + zeros + ',"cmd":"clear_logs"}'],
        "an id of 23 million zeros (string)": ['{"id":"' + "0" * 23_000_000 + '","cmd":"clear_logs"}'],
        "three execute_command calls at once": [connect] + [execute % n for n in (1, 2, 3)],
    }


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as text:
        for line in text:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return -1


def measure(binary, cap_bytes, shape_lines):
    host = subprocess.Popen(["prlimit", f"--as={cap_bytes}", binary], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    answers = []
    try:
        for line in shape_lines:
            host.stdin.write(line.encode() + b"\n")
        host.stdin.flush()
        for _ in shape_lines:
            answer = host.stdout.readline()
            if not answer:
                break
            answers.append(answer[:120].decode(errors="replace").strip())
        peak = peak_mib(host.pid) if len(answers) == len(shape_lines) else None
    except (BrokenPipeError, FileNotFoundError, ProcessLookupError):
        peak = None
    host.stdin.close()
    host.wait()
    return peak, answers


def main():
    binary = sys.argv[1]
    cap = int(float(sys.argv[2] if len(sys.argv) > 2 else 6) * 1024**3)
    for shape, shape_lines in lines().items():
        peak, answers = measure(binary, cap, shape_lines)
        line_mib = max(len(line) for line in shape_lines) / 1024**2
        figure = "over the cap" if peak is None else f"peak {peak} MiB"
        print(f"{shape}: line {line_mib:.0f} MiB, {figure}; last answer: {answers[-1] if answers else 'none'}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A reader module at the far end of a pseudo-terminal.

Prints the terminal's path, answers "read all settings" (0x31) with a 27-byte settings payload and,
when given a card UID, "read card number" (0x10) with that card. A process id read from standard
input is the program it watches. When the program lets go of the terminal it prints "hangup" and
whether it saw that program still running then: a note for failure messages only, since the module
may notice late (tracing.mjs records the order of the close and the end).
Usage: fake_module.py [card UID as 8 hex digits]
"""
import os
import select
import sys
import time

READ_CARD_NUMBER = 0x10
READ_ALL_SETTINGS = 0x31
STATUS_OK = 0
ATQA = [0x04, 0x00]


def frame(address, command, payload):
    body = bytes([len(payload) + 3, address, command]) + bytes(payload)
    check = 0
    for byte in body:
        check ^= byte
    logical = body + bytes([check])
    return b"\x7f" + logical.replace(b"\x7f", b"\x7f\x7f")


def settings_payload(address):
    baud = (115200).to_bytes(4, "little")
    return [0, address, *baud, 0, 0, 0, 0, 0, 0, *([0xFF] * 12), 0, 0, 0]


def card_payload(uid):
    return [STATUS_OK, *ATQA, *uid]


def requests(buffer):
    """Yields (address, command) of each whole request frame in buffer; returns the rest."""
    found = []
    while True:
        start = buffer.find(b"\x7f")
        if start < 0 or len(buffer) < start + 5:
            return found, buffer[start:] if start >= 0 else b""
        length = buffer[start + 1]
        end = start + 2 + length
        if len(buffer) < end:
            return found, buffer[start:]
        found.append((buffer[start + 2], buffer[start + 3]))
        buffer = buffer[end:]


def program_state(pidfd):
    if pidfd is None:
        return "unwatched"
    return "ended" if select.select([pidfd], [], [], 0)[0] else "running"


def main():
    card = bytes.fromhex(sys.argv[1]) if len(sys.argv) > 1 else None
    master, slave = os.openpty()
    print(os.ttyname(slave), flush=True)
    os.close(slave)
    opened = False
    buffer = b""
    pidfd = None
    watched = [master, sys.stdin.fileno()]
    while True:
        ready, _, _ = select.select(watched, [], [], 0.05)
        if sys.stdin.fileno() in ready:
            line = sys.stdin.readline()
            if line.strip():
                pidfd = os.pidfd_open(int(line))
            watched.remove(sys.stdin.fileno())
        if master not in ready:
            continue
        try:
            data = os.read(master, 512)
        except OSError:
            if not opened:
                time.sleep(0.05)
                continue
            print("hangup", program_state(pidfd), flush=True)
            return
        opened = True
        found, buffer = requests(buffer + data)
        for address, command in found:
            print("request", hex(command), flush=True)
            if command == READ_ALL_SETTINGS:
                os.write(master, frame(address, command | 0x80, settings_payload(address)))
            elif command == READ_CARD_NUMBER and card is not None:
                os.write(master, frame(address, command | 0x80, card_payload(card)))


main()
